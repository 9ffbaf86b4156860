#include "data/UserHistoryModel.h"

#include "data/LocalRecordReader.h"

void UserHistoryModel::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("username", username);
    writer.member("name", name);
    writer.member("profilePicB64", profilePicB64);
    writer.endObject();
}

std::optional<UserHistoryModel> UserHistoryModel::decode(simdjson::dom::element value)
{
    LocalRecordReader reader(value);
    UserHistoryModel record;
    reader.read("username", record.username);
    reader.read("name", record.name);
    reader.read("profilePicB64", record.profilePicB64);
    return reader.finish(std::move(record));
}
