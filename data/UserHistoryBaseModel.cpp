/*
 * Writes the history as an object with a single "history" list and reads that same field back, so
 * both methods must use the same name.
 */
#include "data/UserHistoryBaseModel.h"

void UserHistoryBaseModel::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("history", history);
    writer.endObject();
}

bool UserHistoryBaseModel::decode(
    LocalRecordReader& reader, LocalRecordReader::Object& object, UserHistoryBaseModel& record)
{
    using Reader = LocalRecordReader;
    return reader.readFields(object, Reader::field("history", record.history));
}
