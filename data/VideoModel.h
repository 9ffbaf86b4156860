#pragma once

#include "data/JSONTextWriter.h"
#include "data/LocalRecordReader.h"

#include <string>

// One bookmarked post: its picture (base64 text of a JPEG) and its link.
struct VideoModel {
    std::string thumbnail;
    std::string url;

    void encode(JSONTextWriter& writer) const;
    static bool decode(LocalRecordReader& reader, LocalRecordReader::Object& object, VideoModel& record);
    bool operator==(const VideoModel&) const = default;
};
