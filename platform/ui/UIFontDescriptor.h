#pragma once

#include <optional>

namespace platform {

// Describes a system font: its weight and its design.
struct UIFontDescriptor {
    enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
    enum class Design { standard, rounded, serif, monospaced };

    Weight weight = Weight::regular;
    Design design = Design::standard;
    double pointSize = 17;

    // The same font in another design; every design is available here, as on current systems.
    std::optional<UIFontDescriptor> withDesign(Design other) const
    {
        UIFontDescriptor copy = *this;
        copy.design = other;
        return copy;
    }
    bool operator==(const UIFontDescriptor&) const = default;
};

} // namespace platform
