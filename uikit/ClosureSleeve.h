#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/ui/UIControlState.h"

#include <functional>

namespace platform {
class UIControl;
}

// Carries a closure as the target of a control's target-action pair.
class ClosureSleeve : public platform::NSObject {
public:
    explicit ClosureSleeve(std::function<void()> closure)
        : closure(std::move(closure))
    {
    }

    void invoke() { closure(); }

    const std::function<void()> closure;
};

// Runs `closure` on the control's events. Each call adds a new sleeve, kept alive by the control itself, so
// calls never replace one another.
void addAction(platform::UIControl& control, platform::UIControlEvents events, std::function<void()> closure);
