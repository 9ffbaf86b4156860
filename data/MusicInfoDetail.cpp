/*
 * Decodes one sound record from a JSON object, reading each of six named members into the optional
 * field of that name and skipping the rest.
 */
#include "data/MusicInfoDetail.h"

bool MusicInfoDetail::decodeInto(simdjson::dom::element value, MusicInfoDetail& record)
{
    return JSONFieldReader::readFields(value, [&record](std::string_view key, simdjson::dom::element member) {
        // Names are compared exactly, so a member with a different spelling or case stays unread
        // and leaves its field as it was.
        if (key == "id")
            return JSONFieldReader::readField(member, record.id);
        if (key == "title")
            return JSONFieldReader::readField(member, record.title);
        if (key == "author")
            return JSONFieldReader::readField(member, record.author);
        if (key == "cover")
            return JSONFieldReader::readField(member, record.cover);
        if (key == "isEmptyFeed")
            return JSONFieldReader::readField(member, record.isEmptyFeed);
        if (key == "sourceURL")
            return JSONFieldReader::readField(member, record.sourceURL);
        return true; // members the record does not name are ignored
    });
}
