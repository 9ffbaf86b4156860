/*
 * Writes one saved-post entry as an object with id, username, date, postURL and imgB64, and reads
 * these back with LocalRecordReader under the same names. The keys in encode and decode must stay
 * identical for stored entries to read back.
 */
#include "data/HistoryModel.h"

void HistoryModel::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("id", id);
    writer.member("username", username);
    writer.member("date", date);
    writer.member("postURL", postURL);
    writer.member("imgB64", imgB64);
    writer.endObject();
}

// All five fields go to one readFields call, each paired with its key.
bool HistoryModel::decode(LocalRecordReader& reader, LocalRecordReader::Object& object, HistoryModel& record)
{
    using Reader = LocalRecordReader;
    return reader.readFields(object, Reader::field("id", record.id), Reader::field("username", record.username),
        Reader::field("date", record.date), Reader::field("postURL", record.postURL),
        Reader::field("imgB64", record.imgB64));
}
