/*
 * Decodes one user profile from a JSON object, reading six named members into the optional fields
 * of those names and ignoring the rest.
 */
#include "data/UserInfoDetail.h"

bool UserInfoDetail::decodeInto(simdjson::dom::element value, UserInfoDetail& record)
{
    return JSONFieldReader::readFields(value, [&record](std::string_view key, simdjson::dom::element member) {
        if (key == "username")
            return JSONFieldReader::readField(member, record.username);
        if (key == "fullName")
            return JSONFieldReader::readField(member, record.fullName);
        if (key == "profilePicURL")
            return JSONFieldReader::readField(member, record.profilePicURL);
        // isPrivate and isEmptyFeed are read as booleans, and the other four members as texts,
        // following their field types.
        if (key == "isPrivate")
            return JSONFieldReader::readField(member, record.isPrivate);
        if (key == "isEmptyFeed")
            return JSONFieldReader::readField(member, record.isEmptyFeed);
        if (key == "sourceURL")
            return JSONFieldReader::readField(member, record.sourceURL);
        return true; // members the record does not name are ignored
    });
}
