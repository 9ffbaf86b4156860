#include "data/HistoryModel.h"

#include "data/LocalRecordReader.h"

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

std::optional<HistoryModel> HistoryModel::decode(simdjson::dom::element value)
{
    LocalRecordReader reader(value);
    HistoryModel record;
    reader.read("id", record.id);
    reader.read("username", record.username);
    reader.read("date", record.date);
    reader.read("postURL", record.postURL);
    reader.read("imgB64", record.imgB64);
    return reader.finish(std::move(record));
}
