/*
 * Decodes an AppPromote from a JSON object by matching each member's key to one of four fields.
 * The callback returns readField's result for a known key and true for any other key, so unknown
 * members never stop the decode.
 */
#include "data/AppPromote.h"

bool AppPromote::decodeInto(simdjson::dom::element value, AppPromote& record)
{
    return JSONFieldReader::readFields(value, [&record](std::string_view key, simdjson::dom::element member) {
        if (key == "keyword")
            return JSONFieldReader::readField(member, record.keyword);
        if (key == "title")
            return JSONFieldReader::readField(member, record.title);
        if (key == "description")
            return JSONFieldReader::readField(member, record.description);
        if (key == "appBundle")
            return JSONFieldReader::readField(member, record.appBundle);
        return true; // members the record does not name are ignored
    });
}
