/*
 * Decodes the sound sub-answer: "musicInfo" is read as a nested MusicInfoDetail, "status" as a
 * whole number, and any other member is skipped.
 */
#include "data/MusicInfoBase.h"

bool MusicInfoBase::decodeInto(simdjson::dom::element value, MusicInfoBase& record)
{
    return JSONFieldReader::readFields(value, [&record](std::string_view key, simdjson::dom::element member) {
        if (key == "musicInfo")
            return JSONFieldReader::readField(member, record.musicInfo);
        if (key == "status")
            return JSONFieldReader::readField(member, record.status);
        return true; // members the record does not name are ignored
    });
}
