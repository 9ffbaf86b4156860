#include "data/FeedBase.h"

std::optional<FeedBase> FeedBase::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    FeedBase record;
    reader.read("videos", record.videos);
    reader.read("status", record.status);
    reader.read("maxCursor", record.maxCursor);
    return reader.finish(std::move(record));
}
