/*
 * Captures a view's animatable state (center, bounds, transform, alpha and background colour) and
 * blends two such snapshots linearly, where progress 0 gives this snapshot and 1 gives the target.
 * frame() turns a snapshot back into the rectangle the view covers, scaling the bounds by the
 * transform and shifting them by its translation.
 */
#include "platform/ui/UIViewPresentation.h"

#include "platform/ui/UIView.h"

#include <cmath>

namespace platform {

namespace {
double mix(double from, double to, double progress) { return from + (to - from) * progress; }

std::optional<UIColor> mixColour(const std::optional<UIColor>& from, const std::optional<UIColor>& to, double progress)
{
    // No colour is clear: a background fades in or out through its own colour.
    if (!from && !to)
        return std::nullopt;
    // A missing end takes the other end's colour at zero alpha: from none to opaque red at
    // progress 0.5 gives red at alpha 0.5, not a mix with black.
    const UIColor a = from.value_or(to->withAlphaComponent(0));
    const UIColor b = to.value_or(from->withAlphaComponent(0));
    return UIColor::rgb(mix(a.redComponent(), b.redComponent(), progress),
        mix(a.greenComponent(), b.greenComponent(), progress), mix(a.blueComponent(), b.blueComponent(), progress),
        mix(a.alphaComponent(), b.alphaComponent(), progress));
}
} // namespace

UIViewPresentation UIViewPresentation::of(const UIView& view)
{
    return { view.center(), view.bounds(), view.transform(), view.alpha(), view.backgroundColor() };
}

UIViewPresentation UIViewPresentation::interpolated(const UIViewPresentation& to, double progress) const
{
    UIViewPresentation shown;
    shown.center = { mix(center.x, to.center.x, progress), mix(center.y, to.center.y, progress) };
    shown.bounds = { mix(bounds.minX(), to.bounds.minX(), progress), mix(bounds.minY(), to.bounds.minY(), progress),
        mix(bounds.width(), to.bounds.width(), progress), mix(bounds.height(), to.bounds.height(), progress) };
    shown.transform = { mix(transform.a, to.transform.a, progress), mix(transform.d, to.transform.d, progress),
        mix(transform.tx, to.transform.tx, progress), mix(transform.ty, to.transform.ty, progress) };
    shown.alpha = mix(alpha, to.alpha, progress);
    shown.backgroundColor = mixColour(backgroundColor, to.backgroundColor, progress);
    return shown;
}

CGRect UIViewPresentation::frame() const
{
    // Uses only a, d, tx and ty: bounds 100 wide, a = -2, center x 50 and tx 10 give a frame 200
    // wide starting at x -40.
    const double w = bounds.width() * std::fabs(transform.a);
    const double h = bounds.height() * std::fabs(transform.d);
    return { center.x + transform.tx - w / 2, center.y + transform.ty - h / 2, w, h };
}

} // namespace platform
