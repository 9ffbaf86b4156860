#pragma once

namespace platform {

// A blur behind a visual effect view.
struct UIBlurEffect {
    enum class Style { extraLight, light, dark, regular, prominent, systemMaterial };
    Style style = Style::light;
    bool operator==(const UIBlurEffect&) const = default;
};

} // namespace platform
