#include "data/StatusBase.h"

StatusBase appStatus;

std::optional<StatusBase> StatusBase::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    StatusBase record;
    reader.read("isR", record.isR);
    reader.read("baseMaintenanceText", record.baseMaintenanceText);
    reader.read("lastVersion", record.lastVersion);
    reader.read("saveHQ", record.saveHQ);
    reader.read("moveApp", record.moveApp);
    reader.read("appPromote", record.appPromote);
    return reader.finish(std::move(record));
}
