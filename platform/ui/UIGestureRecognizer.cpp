/*
 * Runs a recognizer's handlers when it recognises, including target-action handlers that are
 * resolved by name through the class registry.
 */
#include "platform/ui/UIGestureRecognizer.h"

#include "platform/ui/ClassRegistry.h"

#include <iostream>

namespace platform {

void UIGestureRecognizer::addTarget(const std::shared_ptr<NSObject>& target, const std::string& action)
{
    // Held weakly, so the recognizer does not keep its target alive; once the target is gone, the
    // handler does nothing.
    std::weak_ptr<NSObject> weak = target;
    handlers_.push_back([weak, action](UIGestureRecognizer& recognizer) {
        auto t = weak.lock();
        if (t && !ClassRegistry::shared().invokeAction(*t, action, &recognizer))
            std::cerr << "unrecognized action " << action << " sent to " << t->className() << '\n';
    });
}

bool UIGestureRecognizer::recognize()
{
    if (!enabled_)
        return false;
    // Keeps the recognizer alive and iterates a copy of the handlers, so a handler that drops the
    // recognizer or adds targets cannot break the loop.
    auto keepAlive = weak_from_this().lock();
    auto handlers = handlers_;
    for (auto& h : handlers)
        h(*this);
    return true;
}

} // namespace platform
