/*
 * Writes one bookmark collection as an object with "name" and "videos" and reads it back under the
 * same two keys, so the writer's keys and the reader's keys must match.
 */
#include "data/CollectionModel.h"

void CollectionModel::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("name", name);
    writer.member("videos", videos);
    writer.endObject();
}

bool CollectionModel::decode(LocalRecordReader& reader, LocalRecordReader::Object& object, CollectionModel& record)
{
    using Reader = LocalRecordReader;
    return reader.readFields(object, Reader::field("name", record.name), Reader::field("videos", record.videos));
}
