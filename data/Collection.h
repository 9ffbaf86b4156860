/*
 * Declares the stored record of the user's bookmark collections, with its JSON writer, its reader
 * and a memberwise equality.
 */
#pragma once

#include "data/CollectionModel.h"
#include "data/JSONTextWriter.h"
#include "data/LocalRecordReader.h"

#include <string>
#include <vector>

// The user's bookmark collections, as stored under "collection".
struct Collection {
    std::vector<CollectionModel> collections;

    void encode(JSONTextWriter& writer) const;
    static bool decode(LocalRecordReader& reader, LocalRecordReader::Object& object, Collection& record);
    // Compares the collections element by element, in order.
    bool operator==(const Collection&) const = default;
};
