#pragma once

#include "data/JSONTextWriter.h"
#include "data/LocalRecordReader.h"
#include "data/VideoModel.h"

#include <string>
#include <vector>

// A collection of bookmarks under the name the user gave it.
struct CollectionModel {
    std::string name;
    std::vector<VideoModel> videos;

    void encode(JSONTextWriter& writer) const;
    static bool decode(LocalRecordReader& reader, LocalRecordReader::Object& object, CollectionModel& record);
    bool operator==(const CollectionModel&) const = default;
};
