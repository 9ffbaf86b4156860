/*
 * Keeps one shared appearance proxy and resolves an item's title attributes from its own map
 * first, then from the proxy's, by exact control state.
 */
#include "platform/ui/UITabBarItem.h"

namespace platform {

UITabBarItem::Appearance& UITabBarItem::appearance()
{
    // A function-local static, made on first use and shared by every item; reset empties it.
    static Appearance proxy;
    return proxy;
}

std::optional<TextAttributes> UITabBarItem::Appearance::titleTextAttributes(UIControlState state) const
{
    auto it = attributes_.find(state);
    return it == attributes_.end() ? std::nullopt : std::optional<TextAttributes>(it->second);
}

std::optional<TextAttributes> UITabBarItem::titleTextAttributes(UIControlState state) const
{
    // The lookup is by exact state, with no fallback to another state's attributes.
    if (auto it = attributes_.find(state); it != attributes_.end())
        return it->second;
    return appearance().titleTextAttributes(state);
}

} // namespace platform
