/*
 * Wraps a UIFontDescriptor as a value. Each factory fills in a descriptor, the accessors read it
 * back, and equality compares descriptors.
 */
#pragma once

#include "platform/ui/UIFontDescriptor.h"

#include <optional>
#include <string>

namespace platform {

// A system font of a size, weight and design. Headless: it only describes the font.
class UIFont {
public:
    using Weight = UIFontDescriptor::Weight;
    using Design = UIFontDescriptor::Design;

    // A default font is the descriptor's defaults: 17-point regular in the standard design.
    UIFont() = default;
    static UIFont systemFont(double size, Weight weight = Weight::regular);
    static UIFont boldSystemFont(double size) { return systemFont(size, Weight::bold); }
    // Keeps the descriptor's weight and design but replaces its point size with `size`.
    static UIFont fromDescriptor(const UIFontDescriptor& descriptor, double size);

    double pointSize() const { return descriptor_.pointSize; }
    Weight weight() const { return descriptor_.weight; }
    Design design() const { return descriptor_.design; }
    const UIFontDescriptor& fontDescriptor() const { return descriptor_; }

    static std::optional<Weight> weightNamed(const std::string& name);
    static std::string weightName(Weight weight);
    std::string description() const;
    bool operator==(const UIFont&) const = default;

private:
    UIFontDescriptor descriptor_;
};

} // namespace platform
