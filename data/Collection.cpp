#include "data/Collection.h"

#include "data/LocalRecordReader.h"

void Collection::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("collections", collections);
    writer.endObject();
}

std::optional<Collection> Collection::decode(simdjson::dom::element value)
{
    LocalRecordReader reader(value);
    Collection record;
    reader.read("collections", record.collections);
    return reader.finish(std::move(record));
}
