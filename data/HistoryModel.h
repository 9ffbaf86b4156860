#pragma once

#include "data/JSONTextWriter.h"
#include "data/LocalRecordReader.h"
#include "data/SharedText.h"

#include <string>

// One entry of the saved-posts history: the post, its author, the day it was saved, its link and picture.
struct HistoryModel {
    std::string id;
    std::string username;
    std::string date;
    std::string postURL;
    // Shared by every copy of the entry: a list's copies never copy its pictures.
    SharedText imgB64;

    void encode(JSONTextWriter& writer) const;
    static bool decode(LocalRecordReader& reader, LocalRecordReader::Object& object, HistoryModel& record);
    bool operator==(const HistoryModel&) const = default;
};
