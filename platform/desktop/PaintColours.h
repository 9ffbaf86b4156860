#pragma once

#include "platform/ui/UIColor.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

namespace platform {

// A platform colour as Qt draws it (Display P3 components are drawn as sRGB: close enough on a desktop).
inline QColor qtColour(const UIColor& colour)
{
    return QColor::fromRgbF(static_cast<float>(std::clamp(colour.redComponent(), 0.0, 1.0)),
        static_cast<float>(std::clamp(colour.greenComponent(), 0.0, 1.0)),
        static_cast<float>(std::clamp(colour.blueComponent(), 0.0, 1.0)),
        static_cast<float>(std::clamp(colour.alphaComponent(), 0.0, 1.0)));
}

// A rectangle with its corners rounded as a layer's corner radius does (never more than half a side).
inline QPainterPath roundedPath(const QRectF& rect, double radius)
{
    QPainterPath path;
    radius = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    if (radius > 0)
        path.addRoundedRect(rect, radius, radius);
    else
        path.addRect(rect);
    return path;
}

} // namespace platform
