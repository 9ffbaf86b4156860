#pragma once

#include "platform/foundation/URLOpening.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Stands in for the desktop's URL opener for the life of one test: says which schemes have a handler and
// records every URL handed over instead of starting a program. Puts the previous service back at the end.
class RecordingURLOpener {
public:
    explicit RecordingURLOpener(std::set<std::string> openableSchemes = {});
    ~RecordingURLOpener();
    RecordingURLOpener(const RecordingURLOpener&) = delete;
    RecordingURLOpener& operator=(const RecordingURLOpener&) = delete;

    void setOpenableSchemes(std::set<std::string> schemes);
    std::vector<std::string> opened() const;

private:
    class Service;
    std::shared_ptr<Service> service_;
    std::shared_ptr<platform::URLOpening> previous_;
};
