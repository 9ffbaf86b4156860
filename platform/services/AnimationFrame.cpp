/*
 * Text forms for dumps: toString names a shape kind, and operator<< writes every shape of a frame
 * on one line, separated by "; ", with only the values that matter for the shape's kind.
 */
#include "platform/services/AnimationFrame.h"

#include <iomanip>
#include <sstream>

namespace platform {

std::string toString(AnimationShape::Kind kind)
{
    switch (kind) {
    case AnimationShape::Kind::ring:
        return "ring";
    case AnimationShape::Kind::circle:
        return "circle";
    case AnimationShape::Kind::rect:
        return "rect";
    }
    // Reached only for a value outside the enumerators.
    return "shape";
}

std::ostream& operator<<(std::ostream& out, const AnimationFrame& frame)
{
    std::ostringstream line;
    // Three significant digits keep the line short; they are set on a separate string stream, so
    // the caller's stream keeps its own precision.
    line << std::setprecision(3);
    bool first = true;
    for (const auto& shape : frame.shapes) {
        if (!first)
            line << "; ";
        first = false;
        line << shape.name << ' ' << toString(shape.kind) << " at " << shape.center.x << ',' << shape.center.y;
        // Rects show their size and the round kinds their radius; only rings add line width and
        // trim.
        if (shape.kind == AnimationShape::Kind::rect)
            line << " size=" << shape.size.width << 'x' << shape.size.height;
        else
            line << " r=" << shape.radius;
        if (shape.kind == AnimationShape::Kind::ring)
            line << " w=" << shape.lineWidth << " trim=" << shape.trimStart << '-' << shape.trimEnd;
        // Rotation, scale and opacity are written only when they differ from their defaults of 0,
        // 1 and 1, so still shapes stay short.
        if (shape.rotation != 0)
            line << " rot=" << shape.rotation;
        if (shape.scale != 1)
            line << " scale=" << shape.scale;
        if (shape.opacity != 1)
            line << " opacity=" << shape.opacity;
        line << ' ' << shape.color.description();
    }
    return out << line.str();
}

} // namespace platform
