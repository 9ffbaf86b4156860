#pragma once

#include "platform/ui/UIView.h"

namespace platform {

// A spinner. With hidesWhenStopped (the default) it is hidden exactly while it does not spin.
class UIActivityIndicatorView : public UIView {
public:
    UIActivityIndicatorView();

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void describe(std::ostream& out) const override;

private:
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

} // namespace platform
