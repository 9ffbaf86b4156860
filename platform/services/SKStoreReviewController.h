#pragma once

#include <functional>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace platform {

// The system's rating prompt. Whether to show it is the system's decision; here every request is
// recorded (with the main clock's time) and handed to the presenter a front end installs, if any.
class SKStoreReviewController {
public:
    using Presenter = std::function<void()>;

    static void requestReview();

    // The times of the requests so far, oldest first.
    static std::vector<TimeInterval> requests();
    static void setPresenter(Presenter presenter);
    static void resetForTesting();
};

} // namespace platform
