/*
 * Keeps a control's enabled, selected and highlighted flags, reporting each real change through
 * stateChanged. It also keeps two event registries: target-action entries, each holding a weak
 * target and an invoke closure, and action objects held strongly. sendActions walks both
 * registries for an event.
 */
#include "platform/ui/UIControl.h"

#include "platform/ui/ClassRegistry.h"

#include <algorithm>
#include <iostream>

namespace platform {

void UIControl::setEnabled(bool enabled)
{
    // Setting a flag to the value it already has returns early, so stateChanged runs only on a
    // real change.
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    stateChanged();
}

void UIControl::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateChanged();
}

void UIControl::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateChanged();
}

UIControlState UIControl::state() const
{
    // Disabled wins over the other flags: a control that is both disabled and selected reports
    // disabled.
    if (!enabled_)
        return UIControlState::disabled;
    if (selected_)
        return UIControlState::selected;
    if (highlighted_)
        return UIControlState::highlighted;
    return UIControlState::normal;
}

void UIControl::addTarget(const std::shared_ptr<NSObject>& target, const std::string& action, UIControlEvents events)
{
    addTargetInvoke(target, action, events, [action](NSObject& t, UIControl& sender) {
        // The name is resolved when the event fires, not when it is registered; an unknown name
        // only prints a message.
        if (!ClassRegistry::shared().invokeAction(t, action, &sender))
            std::cerr << "unrecognized action " << action << " sent to " << t.className() << '\n';
    });
}

void UIControl::addTargetInvoke(
    const std::shared_ptr<NSObject>& target, std::string name, UIControlEvents events, Invoke invoke)
{
    // The same target and action for the same events is registered once, as on the platform.
    for (auto& existing : targets_)
        if (!name.empty() && existing.action == name && existing.target.lock() == target) {
            // Merging widens the event mask; for example, adding touchDown and then touchUpInside
            // leaves one entry for both.
            existing.events = existing.events | events;
            return;
        }
    targets_.push_back({ target, std::move(name), events, std::move(invoke) });
}

void UIControl::removeTarget(const NSObject* target, const std::string& action, UIControlEvents events)
{
    std::erase_if(targets_, [&](const TargetAction& t) {
        auto locked = t.target.lock();
        // A null target or an empty action acts as a wildcard. An entry is removed as a whole when
        // its events share any bit with `events`, even if it was registered for more.
        return (!target || locked.get() == target) && (action.empty() || t.action == action)
            && includesEvent(t.events, events);
    });
}

std::vector<std::string> UIControl::actionsForTarget(const NSObject* target, UIControlEvents event) const
{
    std::vector<std::string> names;
    for (const auto& t : targets_)
        if (t.target.lock().get() == target && includesEvent(t.events, event))
            names.push_back(t.action);
    return names;
}

void UIControl::addAction(const std::shared_ptr<UIAction>& action, UIControlEvents events)
{
    if (action)
        actions_.emplace_back(action, events);
}

void UIControl::removeAction(const std::shared_ptr<UIAction>& action, UIControlEvents events)
{
    std::erase_if(
        actions_, [&](const auto& entry) { return entry.first == action && includesEvent(entry.second, events); });
}

void UIControl::sendActions(UIControlEvents event)
{
    // Keep this control alive and work on a snapshot: a handler may remove the control or its targets.
    auto keepAlive = weak_from_this().lock();
    // Works on copies, so targets or actions a handler adds or removes take effect from the next
    // event.
    auto targets = targets_;
    auto actions = actions_;
    // All target-action entries run before any action object, whatever order they were added in.
    for (auto& t : targets) {
        if (!includesEvent(t.events, event))
            continue;
        if (auto target = t.target.lock())
            t.invoke(*target, *this);
    }
    for (auto& [action, events] : actions)
        if (includesEvent(events, event) && action->handler)
            action->handler(*action);
}

void UIControl::describe(std::ostream& out) const
{
    UIView::describe(out);
    if (!enabled_)
        out << " disabled";
    if (selected_)
        out << " selected";
}

} // namespace platform
