#pragma once

#include "platform/ui/UIGestureRecognizer.h"

namespace platform {

// Recognises taps on its view.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int taps) { taps_ = taps; }

private:
    int taps_ = 1;
};

} // namespace platform
