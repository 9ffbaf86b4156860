/*
 * Reads an animation document into an Animation and samples it at a point of progress. fromFile
 * reads the whole file and hands the text to fromJSON, which walks the top-level members, builds
 * each shape's Layer through layerFromJSON (whose animated members go to AnimatedValue::fromJSON),
 * then checks size, duration and the shape count. Every error is a string that names where it
 * happened, such as "shapes[2].radius: ...". frameAt turns each layer into an AnimationShape for
 * one progress, clamping sampled numbers to the ranges a painter can use.
 */
#include "platform/services/Animation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

namespace platform {

namespace {

using json = nlohmann::json;
using Error = Unexpected<std::string>;

// Prefixes an error with its place in the document, so nested errors read like a path.
Error fail(const std::string& where, const std::string& what) { return unexpected(where + ": " + what); }

// Gives an [a, b] pair of finite numbers, or nullopt for anything else; callers use it both as the
// test and as the value.
std::optional<std::pair<double, double>> numberPair(const json& value)
{
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        return std::nullopt;
    const double a = value[0].get<double>(), b = value[1].get<double>();
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::nullopt;
    return std::pair { a, b };
}

AnimatedValue* animatedMember(Animation::Layer& layer, const std::string& key)
{
    // Pointers to members let one table name every animatable field of a Layer; the static map is
    // built once and reused on every call.
    static const std::map<std::string, AnimatedValue Animation::Layer::*> members {
        { "radius", &Animation::Layer::radius }, { "lineWidth", &Animation::Layer::lineWidth },
        { "trimStart", &Animation::Layer::trimStart }, { "trimEnd", &Animation::Layer::trimEnd },
        { "cornerRadius", &Animation::Layer::cornerRadius }, { "rotation", &Animation::Layer::rotation },
        { "scale", &Animation::Layer::scale }, { "opacity", &Animation::Layer::opacity }
    };
    auto it = members.find(key);
    // Returns the matching AnimatedValue inside this particular layer, or null so the caller falls
    // through to its unknown-member error.
    return it == members.end() ? nullptr : &(layer.*(it->second));
}

Expected<Animation::Layer, std::string> layerFromJSON(const json& node, const std::string& where)
{
    static const std::map<std::string, AnimationShape::Kind> kinds { { "ring", AnimationShape::Kind::ring },
        { "circle", AnimationShape::Kind::circle }, { "rect", AnimationShape::Kind::rect } };
    if (!node.is_object())
        return fail(where, "a shape is an object");
    Animation::Layer layer;
    // A member that fits no branch, including a known key with a wrongly typed value or a color
    // that does not begin with "#" or does not parse, ends parsing with an error.
    for (const auto& [key, value] : node.items()) {
        if (key == "name" && value.is_string()) {
            layer.name = value.get<std::string>();
        } else if (key == "kind" && value.is_string() && kinds.count(value.get<std::string>())) {
            layer.kind = kinds.at(value.get<std::string>());
        } else if (key == "center" && numberPair(value)) {
            auto [x, y] = *numberPair(value);
            layer.center = { x, y };
        } else if (key == "size" && numberPair(value)) {
            auto [w, h] = *numberPair(value);
            layer.size = { w, h };
        } else if (key == "color" && value.is_string() && value.get<std::string>().starts_with("#")
            && UIColor::fromText(value.get<std::string>())) {
            layer.color = *UIColor::fromText(value.get<std::string>());
        } else if (auto* member = animatedMember(layer, key)) {
            // An animated member's own error gets the member's path prepended, such as
            // "shapes[0].rotation".
            auto animated = AnimatedValue::fromJSON(value);
            if (!animated)
                return fail(where + "." + key, animated.error());
            *member = animated.value();
        } else {
            return fail(where, "unexpected member \"" + key + "\" or value " + value.dump());
        }
    }
    // Presence is checked on the JSON node, not on the layer, because Layer fields carry defaults
    // that would hide a missing member.
    for (const char* required : { "kind", "center", "color" })
        if (!node.contains(required))
            return fail(where, std::string("missing \"") + required + "\"");
    // Rings and circles need a radius, rings also a lineWidth, and rects a size; a member that
    // does not apply to the kind is still accepted.
    if (layer.kind != AnimationShape::Kind::rect && !node.contains("radius"))
        return fail(where, "a " + toString(layer.kind) + " needs a \"radius\"");
    if (layer.kind == AnimationShape::Kind::ring && !node.contains("lineWidth"))
        return fail(where, "a ring needs a \"lineWidth\"");
    if (layer.kind == AnimationShape::Kind::rect && !node.contains("size"))
        return fail(where, "a rect needs a \"size\"");
    return layer;
}

} // namespace

Expected<std::shared_ptr<const Animation>, std::string> Animation::fromJSON(const std::string& text)
{
    // Parses without exceptions: malformed text gives a discarded value instead of throwing.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return unexpected(std::string("not a JSON object"));
    auto animation = std::make_shared<Animation>();
    for (const auto& [key, value] : document.items()) {
        if (key == "size" && numberPair(value)) {
            auto [w, h] = *numberPair(value);
            animation->size_ = { w, h };
        } else if (key == "duration" && value.is_number()) {
            animation->duration_ = value.get<double>();
        } else if (key == "shapes" && value.is_array()) {
            // The index goes into the error path so the message names the failing shape; the first
            // bad shape stops the whole parse.
            for (std::size_t i = 0; i < value.size(); ++i) {
                auto layer = layerFromJSON(value[i], "shapes[" + std::to_string(i) + "]");
                if (!layer)
                    return unexpected(layer.error());
                animation->layers_.push_back(std::move(layer.value()));
            }
        } else {
            return unexpected("unexpected member \"" + key + "\" or value " + value.dump());
        }
    }
    // Written as a negated conjunction so that any failed comparison, NaN included, rejects the
    // size.
    if (!(animation->size_.width > 0 && animation->size_.height > 0))
        return unexpected(std::string("\"size\" must be two positive numbers"));
    // A missing duration stays 0 and fails here, so every Animation returned has a positive,
    // finite duration.
    if (!(animation->duration_ > 0) || !std::isfinite(animation->duration_))
        return unexpected(std::string("\"duration\" must be a positive number of seconds"));
    if (animation->layers_.empty())
        return unexpected(std::string("an animation needs at least one shape"));
    // Handed out as a pointer to const so one parsed animation can be shared without being
    // changed.
    return std::shared_ptr<const Animation>(std::move(animation));
}

Expected<std::shared_ptr<const Animation>, std::string> Animation::fromFile(const std::filesystem::path& path)
{
    // Opened in binary mode so the bytes reach the parser unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return unexpected("cannot read " + path.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto animation = fromJSON(text);
    if (!animation)
        return unexpected(path.string() + ": " + animation.error());
    return animation;
}

AnimationFrame Animation::frameAt(double progress) const
{
    // Non-finite progress becomes 0 and the rest is clamped; for example, 1.3 samples at 1, and
    // the frame records the clamped value.
    progress = std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0);
    AnimationFrame frame { size_, progress, {} };
    frame.shapes.reserve(layers_.size());
    for (const auto& layer : layers_) {
        AnimationShape shape;
        shape.name = layer.name;
        shape.kind = layer.kind;
        shape.center = layer.center;
        shape.size = layer.size;
        shape.color = layer.color;
        // Lengths are kept at 0 or above, since a negative radius, line width or corner radius
        // cannot be drawn.
        shape.radius = std::max(0.0, layer.radius.valueAt(progress));
        shape.lineWidth = std::max(0.0, layer.lineWidth.valueAt(progress));
        shape.trimStart = std::clamp(layer.trimStart.valueAt(progress), 0.0, 1.0);
        // trimEnd is clamped from trimStart upward, so a stroke never runs backwards; for example,
        // trimStart 0.6 with a sampled trimEnd of 0.4 gives trimEnd 0.6, an empty stroke.
        shape.trimEnd = std::clamp(layer.trimEnd.valueAt(progress), shape.trimStart, 1.0);
        shape.cornerRadius = std::max(0.0, layer.cornerRadius.valueAt(progress));
        // Rotation and scale pass through unclamped, so any angle and any scale, negative
        // included, reach the painter.
        shape.rotation = layer.rotation.valueAt(progress);
        shape.scale = layer.scale.valueAt(progress);
        shape.opacity = std::clamp(layer.opacity.valueAt(progress), 0.0, 1.0);
        frame.shapes.push_back(std::move(shape));
    }
    return frame;
}

} // namespace platform
