#include "data/AppPromote.h"

std::optional<AppPromote> AppPromote::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    AppPromote record;
    reader.read("keyword", record.keyword);
    reader.read("title", record.title);
    reader.read("description", record.description);
    reader.read("appBundle", record.appBundle);
    return reader.finish(std::move(record));
}
