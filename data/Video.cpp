/*
 * Decodes one feed item from a JSON object, reading eight named members into their optional fields
 * and skipping any others.
 */
#include "data/Video.h"

bool Video::decodeInto(simdjson::dom::element value, Video& record)
{
    return JSONFieldReader::readFields(value, [&record](std::string_view key, simdjson::dom::element member) {
        if (key == "id")
            return JSONFieldReader::readField(member, record.id);
        if (key == "url")
            return JSONFieldReader::readField(member, record.url);
        if (key == "imgUrl")
            return JSONFieldReader::readField(member, record.imgUrl);
        if (key == "noWMUrl")
            return JSONFieldReader::readField(member, record.noWMUrl);
        if (key == "hdUrl")
            return JSONFieldReader::readField(member, record.hdUrl);
        // These names match the items that AnswerWriter::video writes, which are a post's detail
        // with "url" added, so every member of a backend item is read.
        if (key == "images")
            return JSONFieldReader::readField(member, record.images);
        if (key == "username")
            return JSONFieldReader::readField(member, record.username);
        if (key == "profilePicURL")
            return JSONFieldReader::readField(member, record.profilePicURL);
        return true; // members the record does not name are ignored
    });
}
