#pragma once

#include "platform/ui/CGGeometry.h"
#include "platform/ui/UIColor.h"

#include <ostream>
#include <string>
#include <vector>

namespace platform {

// One shape of an animation as it is drawn at one point of progress, in the animation's own coordinates
// (origin top left, y down). A painter draws the shapes in order, the first at the bottom.
struct AnimationShape {
    enum class Kind {
        ring, // a stroke along a circle, from trimStart to trimEnd of its length (0 at the top, clockwise)
        circle, // a filled disc
        rect, // a filled rectangle of `size` centred on `center`, with rounded corners
    };
    std::string name;
    Kind kind = Kind::circle;
    CGPoint center;
    double radius = 0;
    double lineWidth = 0;
    double trimStart = 0;
    double trimEnd = 1;
    CGSize size;
    double cornerRadius = 0;
    double rotation = 0; // degrees clockwise around `center`
    double scale = 1;
    double opacity = 1;
    UIColor color;
};

struct AnimationFrame {
    CGSize size;
    double progress = 0;
    std::vector<AnimationShape> shapes;
};

std::string toString(AnimationShape::Kind kind);
// One line: each shape with the values a person checks ("arc ring r=26 trim=0.1-0.6 rot=90").
std::ostream& operator<<(std::ostream& out, const AnimationFrame& frame);

} // namespace platform
