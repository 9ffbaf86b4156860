#pragma once

#include "data/JSONTextWriter.h"
#include "data/LocalRecordReader.h"

#include <string>

// One entry of the searched-users history: a profile that was opened, with its picture.
struct UserHistoryModel {
    std::string username;
    std::string name;
    std::string profilePicB64;

    void encode(JSONTextWriter& writer) const;
    static bool decode(LocalRecordReader& reader, LocalRecordReader::Object& object, UserHistoryModel& record);
    bool operator==(const UserHistoryModel&) const = default;
};
