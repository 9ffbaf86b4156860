#pragma once

#include <optional>
#include <string>

namespace platform {

// A colour with its components in 0...1 and the colour space they are given in.
class UIColor {
public:
    enum class Space { sRGB, displayP3 };

    UIColor() = default;
    static UIColor rgb(double red, double green, double blue, double alpha = 1.0);
    // 8-bit components, as design tools give them.
    static UIColor rgb255(int red, int green, int blue, double alpha = 1.0);
    static UIColor displayP3(double red, double green, double blue, double alpha = 1.0);
    static UIColor white(double white = 1.0, double alpha = 1.0) { return rgb(white, white, white, alpha); }
    static UIColor black() { return rgb(0, 0, 0); }
    static UIColor clear() { return rgb(0, 0, 0, 0); }
    static UIColor red() { return rgb(1, 0, 0); }
    static UIColor systemRed() { return rgb255(255, 59, 48); }
    static UIColor systemBlue() { return rgb255(0, 122, 255); }
    static UIColor gray() { return rgb(0.5, 0.5, 0.5); }

    // A colour asset of the app's resources (colors/<name>.json), absent when there is none.
    static std::optional<UIColor> named(const std::string& name);
    // "#RRGGBB", "#RRGGBBAA" or a plain name ("white", "black", "clear", "red", "gray"); absent when unreadable.
    static std::optional<UIColor> fromText(const std::string& text);

    double redComponent() const { return r_; }
    double greenComponent() const { return g_; }
    double blueComponent() const { return b_; }
    double alphaComponent() const { return a_; }
    Space space() const { return space_; }
    UIColor withAlphaComponent(double alpha) const;

    // "#RRGGBBAA" (with " p3" for Display P3), for dumps and messages.
    std::string description() const;
    bool operator==(const UIColor& other) const;

private:
    UIColor(double r, double g, double b, double a, Space s)
        : r_(r)
        , g_(g)
        , b_(b)
        , a_(a)
        , space_(s)
    {
    }
    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    Space space_ = Space::sRGB;
};

} // namespace platform
