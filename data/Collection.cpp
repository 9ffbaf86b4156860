/*
 * Writes the bookmark collections as an object with one "collections" member and reads it back
 * under the same key, so encode and decode must stay in step.
 */
#include "data/Collection.h"

void Collection::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("collections", collections);
    writer.endObject();
}

bool Collection::decode(LocalRecordReader& reader, LocalRecordReader::Object& object, Collection& record)
{
    using Reader = LocalRecordReader;
    return reader.readFields(object, Reader::field("collections", record.collections));
}
