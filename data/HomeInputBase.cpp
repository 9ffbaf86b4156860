/*
 * Decodes the answer to a home request from a JSON object. Four scalar members describe the answer
 * and its error, and up to four sub-answers are each decoded as a whole nested record through
 * readField. Each known member returns readField's result from the callback, and unknown members
 * return true.
 */
#include "data/HomeInputBase.h"

bool HomeInputBase::decodeInto(simdjson::dom::element value, HomeInputBase& record)
{
    return JSONFieldReader::readFields(value, [&record](std::string_view key, simdjson::dom::element member) {
        // Keys are compared as exact, case-sensitive strings, so "ResponseType" would be passed
        // over like an unknown member.
        if (key == "responseType")
            return JSONFieldReader::readField(member, record.responseType);
        if (key == "status")
            return JSONFieldReader::readField(member, record.status);
        if (key == "errorText")
            return JSONFieldReader::readField(member, record.errorText);
        if (key == "advancedError")
            return JSONFieldReader::readField(member, record.advancedError);
        // A profile, sound, collection or post sub-answer is read as its own record type, so its
        // members are decoded by that type and not here.
        if (key == "profileResponse")
            return JSONFieldReader::readField(member, record.profileResponse);
        if (key == "musicResponse")
            return JSONFieldReader::readField(member, record.musicResponse);
        if (key == "collectionResponse")
            return JSONFieldReader::readField(member, record.collectionResponse);
        if (key == "postResponse")
            return JSONFieldReader::readField(member, record.postResponse);
        return true; // members the record does not name are ignored
    });
}
