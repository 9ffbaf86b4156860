#pragma once

#include <cstdint>

namespace platform {

// The states a control draws itself for; per-state values fall back to the normal state's.
enum class UIControlState : std::uint8_t { normal = 0, highlighted = 1, disabled = 2, selected = 4 };

// The events a control sends to its targets.
enum class UIControlEvents : std::uint32_t {
    touchDown = 1u << 0,
    touchUpInside = 1u << 6,
    valueChanged = 1u << 12,
    primaryActionTriggered = 1u << 13,
    editingDidBegin = 1u << 16,
    editingChanged = 1u << 17,
    editingDidEnd = 1u << 18,
    editingDidEndOnExit = 1u << 19,
};

constexpr UIControlEvents operator|(UIControlEvents a, UIControlEvents b)
{
    return static_cast<UIControlEvents>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool includesEvent(UIControlEvents set, UIControlEvents event)
{
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(event)) != 0;
}

} // namespace platform
