#pragma once

#include "platform/foundation/Expected.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace platform {

// A number of an animation that may change over a play: a constant, or keyframes at points of progress
// (0...1) with the value in between following each keyframe's easing up to the next keyframe. Before the
// first keyframe the value is the first one's, after the last the last one's.
class AnimatedValue {
public:
    enum class Easing { linear, easeIn, easeOut, easeInOut, hold };
    struct Keyframe {
        double at = 0;
        double value = 0;
        Easing easing = Easing::linear;
    };

    AnimatedValue() = default;
    AnimatedValue(double constant)
        : keyframes_ { { 0, constant, Easing::hold } }
    {
    }

    // A number, or a list of {"at": progress, "value": number, "easing": name}, "at" rising strictly
    // within 0...1; "easing" is optional (linear).
    static Expected<AnimatedValue, std::string> fromJSON(const nlohmann::json& value);

    double valueAt(double progress) const;
    bool isAnimated() const { return keyframes_.size() > 1; }
    const std::vector<Keyframe>& keyframes() const { return keyframes_; }

private:
    std::vector<Keyframe> keyframes_;
};

} // namespace platform
