/*
 * Turns the JSON property values of scene files into typed values and throws SceneError with the
 * offending JSON dumped when a value has the wrong shape or names an unknown asset, colour or
 * weight. Each scalar reader checks the JSON type before converting. The geometry readers share
 * numbers(), which requires an array of exactly the right length and reads each element through
 * number(). color and font build on these scalar readers and on choice.
 */
#include "platform/ui/SceneValues.h"

namespace platform::scenevalues {

bool boolean(const nlohmann::json& v)
{
    if (!v.is_boolean())
        throw SceneError("expected true or false, found " + v.dump());
    return v.get<bool>();
}

double number(const nlohmann::json& v)
{
    if (!v.is_number())
        throw SceneError("expected a number, found " + v.dump());
    // Integers and floats both pass; 3 becomes 3.0.
    return v.get<double>();
}

int integer(const nlohmann::json& v)
{
    // Only JSON integers pass, so 3.0 is rejected.
    if (!v.is_number_integer())
        throw SceneError("expected an integer, found " + v.dump());
    return v.get<int>();
}

std::string text(const nlohmann::json& v)
{
    if (!v.is_string())
        throw SceneError("expected a text, found " + v.dump());
    return v.get<std::string>();
}

namespace {
std::vector<double> numbers(const nlohmann::json& v, std::size_t count, const char* what)
{
    // For rect, [1, 2, 3] fails with a message naming "[x, y, width, height]"; a string element
    // fails inside number().
    if (!v.is_array() || v.size() != count)
        throw SceneError(std::string("expected ") + what + ", found " + v.dump());
    std::vector<double> out;
    for (auto& n : v)
        out.push_back(number(n));
    return out;
}
} // namespace

CGRect rect(const nlohmann::json& v)
{
    auto n = numbers(v, 4, "[x, y, width, height]");
    return { n[0], n[1], n[2], n[3] };
}

CGSize size(const nlohmann::json& v)
{
    auto n = numbers(v, 2, "[width, height]");
    return { n[0], n[1] };
}

UIEdgeInsets insets(const nlohmann::json& v)
{
    auto n = numbers(v, 4, "[top, left, bottom, right]");
    return { n[0], n[1], n[2], n[3] };
}

UIColor color(const nlohmann::json& v)
{
    // A string is handed whole to UIColor::fromText.
    if (v.is_string()) {
        if (auto c = UIColor::fromText(v.get<std::string>()))
            return *c;
        throw SceneError("unreadable colour " + v.dump());
    }
    // An object with "named" is an asset reference; any other keys in it are ignored.
    if (v.is_object() && v.contains("named")) {
        auto name = text(v["named"]);
        if (auto c = UIColor::named(name))
            return *c;
        throw SceneError("no colour asset named " + name);
    }
    if (v.is_object()) {
        // Missing components default to 0 and alpha to 1; a present but non-numeric component
        // still throws through number().
        double r = number(v.value("red", nlohmann::json(0))), g = number(v.value("green", nlohmann::json(0)));
        double b = number(v.value("blue", nlohmann::json(0))), a = number(v.value("alpha", nlohmann::json(1)));
        // If any of red, green or blue exceeds 1, all three are read on a 0–255 scale: {"red":
        // 255, "green": 128, "blue": 0} gives 1.0, about 0.502 and 0. Alpha is never scaled.
        double scale = (r > 1 || g > 1 || b > 1) ? 255.0 : 1.0;
        // Any "space" other than "displayP3", or none, gives an rgb colour.
        if (v.value("space", std::string("sRGB")) == "displayP3")
            return UIColor::displayP3(r / scale, g / scale, b / scale, a);
        return UIColor::rgb(r / scale, g / scale, b / scale, a);
    }
    throw SceneError("unreadable colour " + v.dump());
}

UIFont font(const nlohmann::json& v)
{
    if (!v.is_object())
        throw SceneError("expected a font {\"size\": .., \"weight\": ..}, found " + v.dump());
    // Size defaults to 17 points and weight to "regular"; an unknown weight name throws.
    double points = number(v.value("size", nlohmann::json(17)));
    auto weightName = v.contains("weight") ? text(v["weight"]) : std::string("regular");
    auto weight = UIFont::weightNamed(weightName);
    if (!weight)
        throw SceneError("unknown font weight " + weightName);
    UIFont f = UIFont::systemFont(points, *weight);
    if (v.contains("design")) {
        auto design = choice<UIFont::Design>(v["design"],
            { { "standard", UIFont::Design::standard }, { "rounded", UIFont::Design::rounded },
                { "serif", UIFont::Design::serif }, { "monospaced", UIFont::Design::monospaced } });
        // An unknown design name throws in choice, but when the descriptor cannot take a known
        // design, the system font of that weight is kept.
        if (auto d = f.fontDescriptor().withDesign(design))
            f = UIFont::fromDescriptor(*d, points);
    }
    return f;
}

std::shared_ptr<UIImage> image(const nlohmann::json& v)
{
    // The value must be a string; the asset has to exist or this throws.
    auto name = text(v);
    auto img = UIImage::named(name);
    if (!img)
        throw SceneError("no image asset named " + name);
    return img;
}

} // namespace platform::scenevalues
