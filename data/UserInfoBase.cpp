/*
 * Decodes the user-profile sub-answer: "userInfo" becomes a nested UserInfoDetail, "status" a
 * whole number, and any other member is skipped.
 */
#include "data/UserInfoBase.h"

bool UserInfoBase::decodeInto(simdjson::dom::element value, UserInfoBase& record)
{
    return JSONFieldReader::readFields(value, [&record](std::string_view key, simdjson::dom::element member) {
        if (key == "userInfo")
            return JSONFieldReader::readField(member, record.userInfo);
        if (key == "status")
            return JSONFieldReader::readField(member, record.status);
        return true; // members the record does not name are ignored
    });
}
