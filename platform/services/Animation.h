#pragma once

#include "platform/foundation/Expected.h"
#include "platform/services/AnimatedValue.h"
#include "platform/services/AnimationFrame.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A vector animation in the platform's own small format, a JSON document:
//
//   { "size": [100, 100], "duration": 1.4,
//     "shapes": [ { "name": "arc", "kind": "ring", "center": [50, 50], "radius": 24, "lineWidth": 6,
//                   "color": "#2F6BFF", "rotation": [ {"at": 0, "value": 0}, {"at": 1, "value": 450} ] } ] }
//
// "duration" is the seconds one play from progress 0 to 1 takes. Each shape has a "kind" (ring, circle or
// rect), a "center" and a "color" ("#RRGGBB" or "#RRGGBBAA"); rings and circles a "radius", rings a
// "lineWidth", rects a "size" ([w, h]). The numbers radius, lineWidth, trimStart (0), trimEnd (1),
// cornerRadius (0), rotation (0), scale (1) and opacity (1) may be animated (see AnimatedValue).
// Unknown members are errors, so a misspelt name never goes unnoticed.
class Animation {
public:
    struct Layer {
        std::string name;
        AnimationShape::Kind kind = AnimationShape::Kind::circle;
        CGPoint center;
        CGSize size;
        UIColor color;
        AnimatedValue radius { 0 };
        AnimatedValue lineWidth { 0 };
        AnimatedValue trimStart { 0 };
        AnimatedValue trimEnd { 1 };
        AnimatedValue cornerRadius { 0 };
        AnimatedValue rotation { 0 };
        AnimatedValue scale { 1 };
        AnimatedValue opacity { 1 };
    };

    static Expected<std::shared_ptr<const Animation>, std::string> fromJSON(const std::string& text);
    static Expected<std::shared_ptr<const Animation>, std::string> fromFile(const std::filesystem::path& path);

    CGSize size() const { return size_; }
    double duration() const { return duration_; }
    const std::vector<Layer>& layers() const { return layers_; }

    // What is drawn at `progress` (clamped to 0...1).
    AnimationFrame frameAt(double progress) const;

private:
    CGSize size_;
    double duration_ = 0;
    std::vector<Layer> layers_;
};

} // namespace platform
