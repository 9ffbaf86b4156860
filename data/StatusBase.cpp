/*
 * Defines the process-wide status record and decodes a status answer. Six named members, among
 * them the nested promotion record and the list of app promotions, are read into their optional
 * fields.
 */
#include "data/StatusBase.h"

// Default-constructed, so every field is absent and isFullMode is false until a status answer
// replaces the record.
StatusBase appStatus;

bool StatusBase::decodeInto(simdjson::dom::element value, StatusBase& record)
{
    return JSONFieldReader::readFields(value, [&record](std::string_view key, simdjson::dom::element member) {
        if (key == "isR")
            return JSONFieldReader::readField(member, record.isR);
        if (key == "baseMaintenanceText")
            return JSONFieldReader::readField(member, record.baseMaintenanceText);
        if (key == "lastVersion")
            return JSONFieldReader::readField(member, record.lastVersion);
        if (key == "saveHQ")
            return JSONFieldReader::readField(member, record.saveHQ);
        if (key == "moveApp")
            return JSONFieldReader::readField(member, record.moveApp);
        if (key == "appPromote")
            return JSONFieldReader::readField(member, record.appPromote);
        return true; // members the record does not name are ignored
    });
}
