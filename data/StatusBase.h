#pragma once

#include "data/AppPromote.h"
#include "data/JSONFieldReader.h"
#include "data/MoveApp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The status record of the launch: mode switch, maintenance text, latest version, HD switch, promotions. Every field is
// optional; absent differs from empty.
struct StatusBase {
    std::optional<bool> isR;
    std::optional<std::string> baseMaintenanceText;
    std::optional<std::string> lastVersion;
    std::optional<bool> saveHQ;
    std::optional<MoveApp> moveApp;
    std::optional<std::vector<AppPromote>> appPromote;

    static std::optional<StatusBase> decode(simdjson::dom::element value)
    {
        return JSONFieldReader::decode<StatusBase>(value);
    }
    static bool decodeInto(simdjson::dom::element value, StatusBase& record);

    // Full mode only when the switch is present and false; true, null and absent mean bookmark-only mode.
    bool isFullMode() const { return isR.has_value() && !*isR; }
};

// The one process-wide status record, all fields absent until a status answer has been read; replaced
// whole by each readable status answer, read and written on the main thread only.
extern StatusBase appStatus;
