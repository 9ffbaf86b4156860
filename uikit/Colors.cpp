#include "uikit/Colors.h"

#include <iostream>
#include <string>

namespace {
platform::UIColor assetColor(const std::string& name, const platform::UIColor& fallback)
{
    if (auto color = platform::UIColor::named(name))
        return *color;
    // The assets ship with the app; a broken install still gets readable tab titles.
    std::cerr << "Colors: no colour asset named " << name << '\n';
    return fallback;
}
} // namespace

const platform::UIColor& Colors::PrimaryDark()
{
    static const platform::UIColor color = assetColor("PrimaryDark", platform::UIColor::black());
    return color;
}

const platform::UIColor& Colors::PrimaryGray()
{
    static const platform::UIColor color = assetColor("PrimaryGray", platform::UIColor::gray());
    return color;
}
