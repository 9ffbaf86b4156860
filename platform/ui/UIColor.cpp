/*
 * Builds colours from components, from JSON colour assets in the main bundle, and from
 * "#RRGGBB[AA]" text or a few names, clamping every component into 0...1. named caches each answer
 * behind a mutex, absent ones included, so one file is read at most once per name.
 */
#include "platform/ui/UIColor.h"

#include "platform/foundation/Bundle.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

namespace platform {

namespace {
double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

std::optional<UIColor> colorFromJSON(const nlohmann::json& j)
{
    if (!j.is_object())
        return std::nullopt;
    // A missing key takes the fallback (0 for the colours, 1 for alpha), but a key that is present
    // and holds a non-number makes the whole asset unreadable.
    auto component = [&](const char* key, double fallback) -> std::optional<double> {
        if (!j.contains(key))
            return fallback;
        if (!j[key].is_number())
            return std::nullopt;
        return j[key].get<double>();
    };
    auto r = component("red", 0), g = component("green", 0), b = component("blue", 0), a = component("alpha", 1);
    if (!r || !g || !b || !a)
        return std::nullopt;
    // Components above 1 are read as 8-bit values.
    bool eightBit = *r > 1 || *g > 1 || *b > 1;
    // Alpha is never scaled. For example, {"red":255,"green":128,"alpha":0.5} gives red 1, green
    // about 0.502, blue 0 and alpha 0.5, while {"red":1} stays 1 because no component exceeds 1.
    double scale = eightBit ? 255.0 : 1.0;
    // Any "space" other than "displayP3", or none at all, gives sRGB.
    bool p3 = j.value("space", std::string("sRGB")) == "displayP3";
    return p3 ? UIColor::displayP3(*r / scale, *g / scale, *b / scale, *a)
              : UIColor::rgb(*r / scale, *g / scale, *b / scale, *a);
}
} // namespace

UIColor UIColor::rgb(double red, double green, double blue, double alpha)
{
    return UIColor(clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha), Space::sRGB);
}

UIColor UIColor::rgb255(int red, int green, int blue, double alpha)
{
    return rgb(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

UIColor UIColor::displayP3(double red, double green, double blue, double alpha)
{
    return UIColor(clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha), Space::displayP3);
}

std::optional<UIColor> UIColor::named(const std::string& name)
{
    static std::mutex mutex;
    static std::map<std::string, std::optional<UIColor>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    std::optional<UIColor> color;
    // A name containing '/' or ".." is never looked up on disk; it is cached as absent, just like
    // a missing file.
    if (name.find('/') == std::string::npos && name.find("..") == std::string::npos) {
        std::ifstream in(Bundle::main().resourcePath() / "colors" / (name + ".json"));
        // The parse runs with exceptions off, so malformed JSON gives a discarded value, which
        // colorFromJSON rejects as not an object.
        if (in)
            color = colorFromJSON(nlohmann::json::parse(in, nullptr, false));
    }
    // Misses are cached too, so a file added later under the same name is not seen for the rest of
    // the process.
    cache[name] = color;
    return color;
}

std::optional<UIColor> UIColor::fromText(const std::string& text)
{
    static const std::map<std::string, UIColor> names
        = { { "white", white() }, { "black", black() }, { "clear", clear() }, { "red", red() }, { "gray", gray() },
              { "systemBlue", systemBlue() }, { "systemRed", systemRed() } };
    // Names match exactly and case-sensitively; systemBlue and systemRed are accepted as well as
    // the five names listed in the header.
    if (auto it = names.find(text); it != names.end())
        return it->second;
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    if (text[0] != '#')
        return std::nullopt;
    unsigned values[4] = { 0, 0, 0, 255 };
    // Seven characters give three pairs and nine give four; with three pairs alpha keeps its
    // preset 255, which is 1.
    for (std::size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        unsigned v = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            char c = text[1 + i * 2 + k];
            int digit = (c >= '0' && c <= '9') ? c - '0'
                : (c >= 'a' && c <= 'f')       ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')       ? c - 'A' + 10
                                               : -1;
            if (digit < 0)
                return std::nullopt;
            // For example, "7A" gives 7*16+10 = 122, so "#007AFF" yields systemBlue's components.
            v = v * 16 + static_cast<unsigned>(digit);
        }
        values[i] = v;
    }
    return rgb(values[0] / 255.0, values[1] / 255.0, values[2] / 255.0, values[3] / 255.0);
}

UIColor UIColor::withAlphaComponent(double alpha) const { return UIColor(r_, g_, b_, clamp01(alpha), space_); }

std::string UIColor::description() const
{
    // Rounds to the nearest byte, so gray (0.5) prints as 80, because 127.5 rounds up to 128.
    auto byte = [](double v) { return static_cast<unsigned>(std::lround(v * 255)); };
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(r_), byte(g_), byte(b_), byte(a_));
    return std::string(buffer) + (space_ == Space::displayP3 ? " p3" : "");
}

bool UIColor::operator==(const UIColor& o) const
{
    // Components within a millionth count as equal, so rgb255 and a JSON asset with the same bytes
    // compare equal; colours in different spaces never do.
    constexpr double eps = 1e-6;
    return space_ == o.space_ && std::fabs(r_ - o.r_) < eps && std::fabs(g_ - o.g_) < eps && std::fabs(b_ - o.b_) < eps
        && std::fabs(a_ - o.a_) < eps;
}

} // namespace platform
