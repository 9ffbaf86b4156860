/*
 * Writes the history as an object with one "history" member and reads it back under that key with
 * LocalRecordReader, so the writer's key and the reader's key must agree.
 */
#include "data/HistoryBaseModel.h"

void HistoryBaseModel::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("history", history);
    writer.endObject();
}

bool HistoryBaseModel::decode(LocalRecordReader& reader, LocalRecordReader::Object& object, HistoryBaseModel& record)
{
    using Reader = LocalRecordReader;
    return reader.readFields(object, Reader::field("history", record.history));
}
