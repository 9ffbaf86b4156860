#pragma once

#include "devbackend/Endpoint.h"
#include "devbackend/Fault.h"
#include "platform/foundation/Expected.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devbackend {

class Faults;

// Faults written down in a JSON file, so that a person running the stand-in backend as a program can see
// the app's error popups. The file is an object keyed by endpoint name ("status", "home", "post",
// "userFeed", "musicFeed", "collectionFeed", "media"); each value is either a list of faults used one per
// request, or {"queue": [...], "always": {...}} for a list followed by a fault for every later request.
// A fault is an object of these members, all optional:
//   "status": 503                     the HTTP status (200 when only a body is given)
//   "body": "text" or any JSON value  the body in place of the answer (a JSON value is written out)
//   "contentType": "text/plain"       of that body (application/json by default)
//   "html": true                      an HTML error page in place of the answer
//   "dropMidBody": true or 100        the headers, then half the body (or that many bytes), then a close
//   "delayMs": 2000                   the wait before answering (then the answer, or the fault)
// Members it does not know make the script unreadable, so a misspelt one is reported, not ignored.
class FaultScript {
public:
    struct EndpointFaults {
        std::vector<Fault> queue;
        std::optional<Fault> always;
    };

    static platform::Expected<FaultScript, std::string> fromJSON(const nlohmann::json& script);
    static platform::Expected<FaultScript, std::string> load(const std::filesystem::path& file);

    // Queues the faults of each endpoint and sets its standing fault.
    void applyTo(Faults& faults) const;

    const std::map<Endpoint, EndpointFaults>& endpoints() const { return endpoints_; }

private:
    std::map<Endpoint, EndpointFaults> endpoints_;
};

} // namespace devbackend
