/*
 * Writes a bookmark as an object with "thumbnail" and "url" and reads the same two names back; the
 * names must agree in both methods.
 */
#include "data/VideoModel.h"

void VideoModel::encode(JSONTextWriter& writer) const
{
    writer.beginObject();
    writer.member("thumbnail", thumbnail);
    writer.member("url", url);
    writer.endObject();
}

bool VideoModel::decode(LocalRecordReader& reader, LocalRecordReader::Object& object, VideoModel& record)
{
    using Reader = LocalRecordReader;
    return reader.readFields(object, Reader::field("thumbnail", record.thumbnail), Reader::field("url", record.url));
}
