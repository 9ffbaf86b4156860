/*
 * Plain value types for layout geometry in points, with double coordinates. Rectangles are
 * half-open: a point on the minimum edge is inside and one on the maximum edge is outside, and a
 * width or height of zero or less makes a rectangle empty. Transforms carry only an x and y scale
 * and a translation, and nearlyEqual compares numbers against an absolute tolerance.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0, y = 0;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width = 0, height = 0;
    bool operator==(const CGSize&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;

    CGRect() = default;
    CGRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h)
        : origin { x, y }
        , size { w, h }
    {
    }
    CGRect(CGPoint o, CGSize s)
        : origin(o)
        , size(s)
    {
    }

    CGFloat minX() const { return origin.x; }
    CGFloat minY() const { return origin.y; }
    CGFloat maxX() const { return origin.x + size.width; }
    CGFloat maxY() const { return origin.y + size.height; }
    // Example: the rect (10, 0, 30, 20) has midX 10 + 30 / 2 = 25.
    CGFloat midX() const { return origin.x + size.width / 2; }
    CGFloat midY() const { return origin.y + size.height / 2; }
    CGFloat width() const { return size.width; }
    CGFloat height() const { return size.height; }
    // A negative size counts as empty; it is never read as a flipped rectangle.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // For (0, 0, 10, 10) the point (0, 0) is inside and (10, 5) is not; an empty rect contains no
    // point, because minX < maxX fails.
    bool contains(CGPoint p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Open intersection: rectangles that only touch at an edge do not intersect.
    bool intersects(const CGRect& o) const
    {
        // Example: (0, 0, 10, 10) and (10, 0, 5, 5) share the edge x = 10, but 10 < 10 fails, so
        // they do not intersect.
        return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY()
            && o.minY() < maxY();
    }
    bool operator==(const CGRect&) const = default;
};

struct UIEdgeInsets {
    CGFloat top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const UIEdgeInsets&) const = default;
};

// The transforms the platform's screens use: a scale (around the view's centre) and a translation.
struct CGAffineTransform {
    // The fields are ordered a, d, tx, ty so that the brace lists in scale() and translation()
    // fill them in that order; the defaults are the identity.
    CGFloat a = 1, d = 1; // x and y scale
    CGFloat tx = 0, ty = 0;

    static CGAffineTransform identity() { return {}; }
    static CGAffineTransform scale(CGFloat sx, CGFloat sy) { return { sx, sy, 0, 0 }; }
    static CGAffineTransform translation(CGFloat x, CGFloat y) { return { 1, 1, x, y }; }
    bool isIdentity() const { return a == 1 && d == 1 && tx == 0 && ty == 0; }
    bool operator==(const CGAffineTransform&) const = default;
};

// The tolerance is absolute, not relative: nearlyEqual(1e12, 1e12 + 1) is false.
inline bool nearlyEqual(CGFloat a, CGFloat b, CGFloat tolerance = 1e-9) { return std::fabs(a - b) <= tolerance; }

} // namespace platform
