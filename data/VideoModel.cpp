#include "data/VideoModel.h"

#include "data/LocalRecordReader.h"

void VideoModel::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("thumbnail", thumbnail);
    writer.member("url", url);
    writer.endObject();
}

std::optional<VideoModel> VideoModel::decode(simdjson::dom::element value)
{
    LocalRecordReader reader(value);
    VideoModel record;
    reader.read("thumbnail", record.thumbnail);
    reader.read("url", record.url);
    return reader.finish(std::move(record));
}
