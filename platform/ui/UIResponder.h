#pragma once

#include "platform/foundation/NSObject.h"

namespace platform {

// An object that can take part in event handling and hold the keyboard focus.
class UIResponder : public NSObject {
public:
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }
};

} // namespace platform
