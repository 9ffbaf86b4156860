#pragma once

#include "platform/ui/UIAction.h"
#include "platform/ui/UIControlState.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A view that sends events to targets: target-action pairs (by method or by registered action name) and
// action objects. Targets are held weakly; a target that is gone is skipped.
class UIControl : public UIView {
public:
    using Invoke = std::function<void(NSObject& target, UIControl& sender)>;
    struct TargetAction {
        std::weak_ptr<NSObject> target;
        std::string action;
        UIControlEvents events;
        Invoke invoke;
    };

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // The most specific state for per-state values: disabled, then selected, then highlighted, else normal.
    UIControlState state() const;

    // Target-action by name: the action is looked up in the target class's registered actions when sent.
    void addTarget(const std::shared_ptr<NSObject>& target, const std::string& action, UIControlEvents events);
    template <class T, class S>
    void addTarget(
        const std::shared_ptr<T>& target, void (T::*method)(S*), UIControlEvents events, std::string name = {})
    {
        addTargetInvoke(target, std::move(name), events, [method](NSObject& t, UIControl& sender) {
            if (auto* typed = dynamic_cast<T*>(&t))
                (typed->*method)(dynamic_cast<S*>(&sender));
        });
    }
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(), UIControlEvents events, std::string name = {})
    {
        addTargetInvoke(target, std::move(name), events, [method](NSObject& t, UIControl&) {
            if (auto* typed = dynamic_cast<T*>(&t))
                (typed->*method)();
        });
    }
    // Removes the target's pairs for the events (all its pairs when `action` is empty).
    void removeTarget(const NSObject* target, const std::string& action, UIControlEvents events);
    const std::vector<TargetAction>& targetActions() const { return targets_; }
    // The action names registered for a target and an event.
    std::vector<std::string> actionsForTarget(const NSObject* target, UIControlEvents event) const;

    void addAction(const std::shared_ptr<UIAction>& action, UIControlEvents events);
    void removeAction(const std::shared_ptr<UIAction>& action, UIControlEvents events);
    std::size_t actionCount() const { return actions_.size(); }

    // Sends the event to every target and action registered for it, in registration order.
    void sendActions(UIControlEvents event);

    void describe(std::ostream& out) const override;

protected:
    virtual void stateChanged() { }

private:
    void addTargetInvoke(
        const std::shared_ptr<NSObject>& target, std::string name, UIControlEvents events, Invoke invoke);

    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    std::vector<TargetAction> targets_;
    std::vector<std::pair<std::shared_ptr<UIAction>, UIControlEvents>> actions_;
};

} // namespace platform
