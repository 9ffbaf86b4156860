#pragma once

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Expected.h"
#include "platform/services/Animation.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// Animations read from a bundle's "animations" folder (<name>.json), each read and checked once and then
// shared by every view that plays it. Names are plain file names: letters, digits, "-" and "_".
class AnimationCache {
public:
    static AnimationCache& shared();

    Expected<std::shared_ptr<const Animation>, std::string> animationNamed(
        const std::string& name, const Bundle& bundle = Bundle::main());
    void clear();

    static bool isValidName(const std::string& name);

private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Animation>> animations_; // by file path
};

} // namespace platform
