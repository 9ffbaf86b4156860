#pragma once

#include "data/HistoryModel.h"
#include "data/JSONTextWriter.h"
#include "data/LocalRecordReader.h"

#include <string>
#include <vector>

// The saved-posts history, newest first, as stored under "history".
struct HistoryBaseModel {
    std::vector<HistoryModel> history;

    void encode(JSONTextWriter& writer) const;
    static bool decode(LocalRecordReader& reader, LocalRecordReader::Object& object, HistoryBaseModel& record);
    bool operator==(const HistoryBaseModel&) const = default;
};
