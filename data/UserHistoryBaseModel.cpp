#include "data/UserHistoryBaseModel.h"

#include "data/LocalRecordReader.h"

void UserHistoryBaseModel::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("history", history);
    writer.endObject();
}

std::optional<UserHistoryBaseModel> UserHistoryBaseModel::decode(simdjson::dom::element value)
{
    LocalRecordReader reader(value);
    UserHistoryBaseModel record;
    reader.read("history", record.history);
    return reader.finish(std::move(record));
}
