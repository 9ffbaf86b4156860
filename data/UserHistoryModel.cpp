/*
 * Writes one history entry as an object of three text members and reads the same three names back.
 * Each name must stay the same in both methods, since decode looks only for these names.
 */
#include "data/UserHistoryModel.h"

void UserHistoryModel::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("username", username);
    writer.member("name", name);
    writer.member("profilePicB64", profilePicB64);
    writer.endObject();
}

bool UserHistoryModel::decode(LocalRecordReader& reader, LocalRecordReader::Object& object, UserHistoryModel& record)
{
    using Reader = LocalRecordReader;
    return reader.readFields(object, Reader::field("username", record.username), Reader::field("name", record.name),
        Reader::field("profilePicB64", record.profilePicB64));
}
