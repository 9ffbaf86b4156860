#include "data/HistoryBaseModel.h"

#include "data/LocalRecordReader.h"

void HistoryBaseModel::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("history", history);
    writer.endObject();
}

std::optional<HistoryBaseModel> HistoryBaseModel::decode(simdjson::dom::element value)
{
    LocalRecordReader reader(value);
    HistoryBaseModel record;
    reader.read("history", record.history);
    return reader.finish(std::move(record));
}
