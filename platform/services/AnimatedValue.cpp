/*
 * Parses an animated number from JSON and evaluates it at a point of progress. fromJSON takes
 * either a finite number, kept as one hold keyframe at 0, or a non-empty array whose items
 * keyframeFromJSON checks one by one, with "at" strictly rising. valueAt finds the two keyframes
 * around the progress and blends their values through the earlier keyframe's easing.
 */
#include "platform/services/AnimatedValue.h"

#include <cmath>
#include <map>

namespace platform {

namespace {
// Maps t in 0...1 to an eased fraction that is 0 at t = 0 and 1 at t = 1 for every easing but
// hold. For example, at t = 0.25 easeIn gives 0.0625, easeOut 0.4375 and easeInOut 0.125; hold
// returns 0, so the value stays at the earlier keyframe's until the next keyframe is reached.
double ease(AnimatedValue::Easing easing, double t)
{
    switch (easing) {
    case AnimatedValue::Easing::linear:
        return t;
    case AnimatedValue::Easing::easeIn:
        return t * t;
    case AnimatedValue::Easing::easeOut:
        return t * (2 - t);
    case AnimatedValue::Easing::easeInOut:
        return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case AnimatedValue::Easing::hold:
        return 0;
    }
    // Reached only for a value outside the enumerators, which is then treated as linear.
    return t;
}

Expected<AnimatedValue::Keyframe, std::string> keyframeFromJSON(const nlohmann::json& item)
{
    static const std::map<std::string, AnimatedValue::Easing> easings { { "linear", AnimatedValue::Easing::linear },
        { "easeIn", AnimatedValue::Easing::easeIn }, { "easeOut", AnimatedValue::Easing::easeOut },
        { "easeInOut", AnimatedValue::Easing::easeInOut }, { "hold", AnimatedValue::Easing::hold } };
    if (!item.is_object())
        return unexpected(std::string("a keyframe is an object"));
    AnimatedValue::Keyframe keyframe;
    // Members are checked as they come; an unknown key, a value of the wrong type or an easing
    // name not in the table rejects the whole keyframe.
    for (const auto& [key, value] : item.items()) {
        if (key == "at" && value.is_number()) {
            keyframe.at = value.get<double>();
        } else if (key == "value" && value.is_number()) {
            keyframe.value = value.get<double>();
        } else if (key == "easing" && value.is_string() && easings.count(value.get<std::string>())) {
            keyframe.easing = easings.at(value.get<std::string>());
        } else {
            return unexpected("unexpected keyframe member \"" + key + "\" or value " + value.dump());
        }
    }
    // Checked after the loop because members may come in any order; only "easing" may be left out,
    // and it then stays linear.
    if (!item.contains("at") || !item.contains("value"))
        return unexpected(std::string("a keyframe needs \"at\" and \"value\""));
    if (!std::isfinite(keyframe.at) || !std::isfinite(keyframe.value) || keyframe.at < 0 || keyframe.at > 1)
        return unexpected("keyframe out of range: " + item.dump());
    return keyframe;
}
} // namespace

Expected<AnimatedValue, std::string> AnimatedValue::fromJSON(const nlohmann::json& value)
{
    if (value.is_number()) {
        const double constant = value.get<double>();
        if (!std::isfinite(constant))
            return unexpected(std::string("not a finite number"));
        return AnimatedValue(constant);
    }
    if (!value.is_array() || value.empty())
        return unexpected("expected a number or a list of keyframes, not " + value.dump());
    AnimatedValue animated;
    for (const auto& item : value) {
        auto keyframe = keyframeFromJSON(item);
        if (!keyframe)
            return unexpected(keyframe.error());
        // Equal or falling "at" values are refused, so to.at - from.at in valueAt is always
        // positive and never divides by zero.
        if (!animated.keyframes_.empty() && keyframe->at <= animated.keyframes_.back().at)
            return unexpected(std::string("keyframes must be in rising order of \"at\""));
        animated.keyframes_.push_back(keyframe.value());
    }
    return animated;
}

double AnimatedValue::valueAt(double progress) const
{
    // Only a default-constructed value has no keyframes; fromJSON always yields at least one.
    if (keyframes_.empty())
        return 0;
    // Progress at or before the first keyframe, negative progress included, takes the first value.
    if (progress <= keyframes_.front().at)
        return keyframes_.front().value;
    for (std::size_t i = 1; i < keyframes_.size(); ++i) {
        const auto& from = keyframes_[i - 1];
        const auto& to = keyframes_[i];
        // The first keyframe past the progress closes the segment. For example, keyframes (0, 10)
        // and (0.5, 30), linear, at progress 0.25 give t = 0.5 and 10 + 20 * 0.5 = 20.
        if (progress < to.at) {
            const double t = (progress - from.at) / (to.at - from.at);
            return from.value + (to.value - from.value) * ease(from.easing, t);
        }
    }
    // Progress at or past the last keyframe's "at" takes its value, so ease() is only called with
    // t below 1.
    return keyframes_.back().value;
}

} // namespace platform
