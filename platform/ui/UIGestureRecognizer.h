#pragma once

#include "platform/foundation/NSObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class UIView;

// Recognises a gesture on its view and then calls its targets. The headless platform has no touches:
// `recognize()` stands for a person performing the gesture (the test driver calls it).
class UIGestureRecognizer : public NSObject {
public:
    using Handler = std::function<void(UIGestureRecognizer&)>;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouches_ = cancels; }
    std::shared_ptr<UIView> view() const { return view_.lock(); }

    void addTarget(Handler handler) { handlers_.push_back(std::move(handler)); }
    // Target-action by name, through the target class's registered actions; the target is held weakly.
    void addTarget(const std::shared_ptr<NSObject>& target, const std::string& action);
    template <class T> void addTarget(const std::shared_ptr<T>& target, void (T::*method)())
    {
        std::weak_ptr<T> weak = target;
        handlers_.push_back([weak, method](UIGestureRecognizer&) {
            if (auto t = weak.lock())
                ((*t).*method)();
        });
    }

    // Calls the targets when enabled; returns whether it did.
    bool recognize();

private:
    friend class UIView;
    void setView(const std::shared_ptr<UIView>& view) { view_ = view; }

    bool enabled_ = true;
    bool cancelsTouches_ = true;
    std::weak_ptr<UIView> view_;
    std::vector<Handler> handlers_;
};

} // namespace platform
