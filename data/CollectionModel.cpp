#include "data/CollectionModel.h"

#include "data/LocalRecordReader.h"

void CollectionModel::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("name", name);
    writer.member("videos", videos);
    writer.endObject();
}

std::optional<CollectionModel> CollectionModel::decode(simdjson::dom::element value)
{
    LocalRecordReader reader(value);
    CollectionModel record;
    reader.read("name", record.name);
    reader.read("videos", record.videos);
    return reader.finish(std::move(record));
}
