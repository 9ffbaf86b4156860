/*
 * Decodes a feed page from JSON: "videos" as a list of Video records, and "status" and "maxCursor"
 * as integers. Each known member returns readField's result from the callback, and unknown members
 * return true.
 */
#include "data/FeedBase.h"

bool FeedBase::decodeInto(simdjson::dom::element value, FeedBase& record)
{
    return JSONFieldReader::readFields(value, [&record](std::string_view key, simdjson::dom::element member) {
        if (key == "videos")
            return JSONFieldReader::readField(member, record.videos);
        if (key == "status")
            return JSONFieldReader::readField(member, record.status);
        if (key == "maxCursor")
            return JSONFieldReader::readField(member, record.maxCursor);
        return true; // members the record does not name are ignored
    });
}
