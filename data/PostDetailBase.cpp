#include "data/PostDetailBase.h"

std::optional<PostDetailBase> PostDetailBase::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    PostDetailBase record;
    reader.read("postDetail", record.postDetail);
    reader.read("status", record.status);
    return reader.finish(std::move(record));
}
