/*
 * Builds fonts from a size, weight and design, and converts weights to names and back through one
 * table. The table is ordered like the Weight enumerators, so a weight's underlying value is its
 * index in it.
 */
#include "platform/ui/UIFont.h"

#include <array>
#include <cstdio>

namespace platform {

namespace {
// The order must match UIFontDescriptor::Weight, because both conversions go by position: index 6
// is "bold", and weightNamed("bold") casts 6 back to Weight::bold.
constexpr std::array<const char*, 9> weightNames
    = { "ultraLight", "thin", "light", "regular", "medium", "semibold", "bold", "heavy", "black" };
}

UIFont UIFont::systemFont(double size, Weight weight)
{
    UIFont font;
    font.descriptor_ = { weight, Design::standard, size };
    return font;
}

UIFont UIFont::fromDescriptor(const UIFontDescriptor& descriptor, double size)
{
    UIFont font;
    font.descriptor_ = descriptor;
    font.descriptor_.pointSize = size;
    return font;
}

std::optional<UIFont::Weight> UIFont::weightNamed(const std::string& name)
{
    for (std::size_t i = 0; i < weightNames.size(); ++i)
        if (name == weightNames[i])
            return static_cast<Weight>(i);
    return std::nullopt;
}

// Expects one of the nine enumerators, whose values 0...8 index the table.
std::string UIFont::weightName(Weight weight) { return weightNames[static_cast<std::size_t>(weight)]; }

std::string UIFont::description() const
{
    char buffer[64];
    // A 17-point semibold standard font reads "17 semibold" and a 12.5-point rounded one "12.5
    // regular rounded"; %g drops trailing zeros, and only the rounded design is named.
    std::snprintf(buffer, sizeof buffer, "%g %s%s", pointSize(), weightName(weight()).c_str(),
        design() == Design::rounded ? " rounded" : "");
    return buffer;
}

} // namespace platform
