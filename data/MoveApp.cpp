/*
 * Decodes the promoted-app part of a status answer. Each member of the JSON object is matched by
 * its name to one optional field and read into it, and members with any other name are skipped.
 */
#include "data/MoveApp.h"

bool MoveApp::decodeInto(simdjson::dom::element value, MoveApp& record)
{
    // Each branch returns whether its member could be read, and readFields combines these answers
    // into this function's result.
    return JSONFieldReader::readFields(value, [&record](std::string_view key, simdjson::dom::element member) {
        // Keys are compared exactly and with case, so a member spelled differently falls through
        // to the ignored branch and leaves its field as it was.
        if (key == "show")
            return JSONFieldReader::readField(member, record.show);
        if (key == "title")
            return JSONFieldReader::readField(member, record.title);
        if (key == "description")
            return JSONFieldReader::readField(member, record.description);
        if (key == "appIconURL")
            return JSONFieldReader::readField(member, record.appIconURL);
        if (key == "appName")
            return JSONFieldReader::readField(member, record.appName);
        if (key == "appSubtitle")
            return JSONFieldReader::readField(member, record.appSubtitle);
        if (key == "appURL")
            return JSONFieldReader::readField(member, record.appURL);
        if (key == "dontShowID")
            return JSONFieldReader::readField(member, record.dontShowID);
        if (key == "showToAllUsers")
            return JSONFieldReader::readField(member, record.showToAllUsers);
        return true; // members the record does not name are ignored
    });
}
