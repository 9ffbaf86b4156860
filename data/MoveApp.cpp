#include "data/MoveApp.h"

std::optional<MoveApp> MoveApp::decode(simdjson::dom::element value)
{
    JSONFieldReader reader(value);
    MoveApp record;
    reader.read("show", record.show);
    reader.read("title", record.title);
    reader.read("description", record.description);
    reader.read("appIconURL", record.appIconURL);
    reader.read("appName", record.appName);
    reader.read("appSubtitle", record.appSubtitle);
    reader.read("appURL", record.appURL);
    reader.read("dontShowID", record.dontShowID);
    reader.read("showToAllUsers", record.showToAllUsers);
    return reader.finish(std::move(record));
}
