/*
 * Declares the stored history list, with the encode and decode pair that ObjectSavable's
 * SavableRecord concept requires.
 */
#pragma once

#include "data/JSONTextWriter.h"
#include "data/LocalRecordReader.h"
#include "data/UserHistoryModel.h"

#include <string>
#include <vector>

// The searched-users history, newest first, as stored under "userHistory".
struct UserHistoryBaseModel {
    std::vector<UserHistoryModel> history;

    void encode(JSONTextWriter& writer) const;
    static bool decode(LocalRecordReader& reader, LocalRecordReader::Object& object, UserHistoryBaseModel& record);
    // The defaulted equality compares the entries one by one, in order.
    bool operator==(const UserHistoryBaseModel&) const = default;
};
