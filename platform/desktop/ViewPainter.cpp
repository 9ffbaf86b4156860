/*
 * Paints a view tree onto a QPainter by walking it depth first from `paint`. `paintView` moves the
 * painter into each view's frame and paints in a fixed order: shadow, background, own content,
 * sublayers, overlay, then border. `paintSublayers` sends each sublayer either back to `paintView`
 * (a subview's layer) or to `paintFreeLayer` (a layer with no view). `clips_` is a stack of
 * visible areas in surface coordinates; it grows and shrinks with the painter's save and restore,
 * so `outsideClip` can skip views that cannot show.
 */
#include "platform/desktop/ViewPainter.h"

#include "platform/desktop/ContentPainter.h"
#include "platform/desktop/PaintColours.h"
#include "platform/ui/CAGradientLayer.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewAnimation.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {
// Uses the same 0.01 alpha cut-off as `paintView`, so "shown" here means the same as a view that
// actually gets painted.
bool hasShownSubviews(const UIView& view)
{
    for (const auto& sub : view.subviews())
        if (!sub->isHidden() && sub->alpha() > 0.01)
            return true;
    return false;
}

// Whether what the view draws inside itself may cross its rounded corners: its own content, or a layer of
// its own (a gradient) or a shown subview outside the cross of the rectangle that lies clear of the corners.
bool reachesCorners(UIView& view, const QRectF& rect, double radius)
{
    if (ContentPainter::drawsOwnContent(view) || ContentPainter::showsPicture(view))
        return true;
    const CGRect bounds = view.bounds();
    const QRectF across = rect.adjusted(0, radius, 0, -radius), down = rect.adjusted(radius, 0, -radius, 0);
    // Layers that belong to views are skipped here, because the subview loop below checks them
    // together with their hidden and alpha state.
    for (const auto& sublayer : view.layer()->sublayers()) {
        if (sublayer->delegateView())
            continue;
        const CGRect f = sublayer->frame();
        // Frames are in the view's bounds coordinates. Subtracting the bounds origin (a scroll
        // offset, for instance) puts them in the same space as `rect`.
        const QRectF inside(f.minX() - bounds.minX(), f.minY() - bounds.minY(), f.width(), f.height());
        if (!f.isEmpty() && !across.contains(inside) && !down.contains(inside))
            return true;
    }
    for (const auto& sub : view.subviews()) {
        if (sub->isHidden() || sub->alpha() <= 0.01)
            continue;
        const CGRect f = sub->frame();
        const QRectF inside(f.minX() - bounds.minX(), f.minY() - bounds.minY(), f.width(), f.height());
        if (!across.contains(inside) && !down.contains(inside))
            return true;
    }
    return false;
}
} // namespace

ViewPainter::ViewPainter(QPainter& painter)
    : painter_(painter)
{
}

void ViewPainter::paint(const std::shared_ptr<UIView>& root)
{
    if (!root)
        return;
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    CGRect b = root->bounds();
    // The stack starts as the root's own rectangle mapped to the surface, so every later
    // `outsideClip` test has an outer area to intersect with.
    clips_ = { painter_.worldTransform().mapRect(QRectF(0, 0, b.width(), b.height())) };
    paintView(root, true);
}

// Both rectangles are compared in surface coordinates, so scaling and translation from every
// ancestor are already applied.
bool ViewPainter::outsideClip(const QRectF& local) const
{
    return !painter_.worldTransform().mapRect(local).intersects(clips_.back());
}

void ViewPainter::paintView(const std::shared_ptr<UIView>& view, bool isRoot)
{
    if (view->isHidden())
        return;
    // While an animation moves the view, what shows is on its way to the view's own values.
    const auto moving = UIViewAnimation::presentation(*view);
    const UIViewPresentation shown = moving.value_or(UIViewPresentation::of(*view));
    if (shown.alpha <= 0.01)
        return;
    const CGRect bounds = shown.bounds;
    const QRectF rect(0, 0, bounds.width(), bounds.height());
    auto& layer = *view->layer();
    painter_.save();
    if (!isRoot) {
        const CGRect frame = shown.frame();
        // A frame larger than the bounds stretches the content. A frame of 200×100 with bounds of
        // 100×50 scales both axes by 2. Empty bounds are never scaled, which avoids a division by
        // zero.
        painter_.translate(frame.minX(), frame.minY());
        if (bounds.width() > 0 && bounds.height() > 0
            && (frame.width() != bounds.width() || frame.height() != bounds.height()))
            painter_.scale(frame.width() / bounds.width(), frame.height() / bounds.height());
    }
    // A view that clips, or has nothing inside, shows nothing when its own rectangle is out of sight.
    if ((layer.masksToBounds() || view->subviews().empty()) && outsideClip(rect)) {
        painter_.restore();
        return;
    }
    // Opacity multiplies down the tree: a 0.5 view inside a 0.5 parent paints at 0.25.
    painter_.setOpacity(painter_.opacity() * shown.alpha);
    const QPainterPath shape = roundedPath(rect, layer.cornerRadius());
    paintShadow(layer, rect);
    // During an animation the background colour comes from the presentation values, so a colour
    // change fades along with the frame.
    if (const auto& colour = moving ? shown.backgroundColor : layer.backgroundColor();
        colour && colour->alphaComponent() > 0)
        painter_.fillPath(shape, qtColour(*colour));
    bool clipped = false;
    // A lone picture fills its rounded shape itself; other content is clipped to the shape only when it
    // can reach into the rounded corners, since a rectangular clip costs far less.
    const bool round = layer.masksToBounds() && layer.cornerRadius() > 0;
    const bool pictureFillsShape = round && ContentPainter::showsPicture(*view) && !hasShownSubviews(*view);
    if (layer.masksToBounds()) {
        if (round && !pictureFillsShape && reachesCorners(*view, rect, layer.cornerRadius()))
            painter_.setClipPath(shape, Qt::IntersectClip);
        else
            painter_.setClipRect(rect, Qt::IntersectClip);
        // The new innermost area is the parent's area cut down to this view's rectangle. It must
        // be popped before `restore`, as happens below, to stay in step with the painter's clip.
        clips_.push_back(clips_.back().intersected(painter_.worldTransform().mapRect(rect)));
        clipped = true;
    }
    ContentPainter(painter_).paint(*view, rect, pictureFillsShape ? &shape : nullptr);
    // Sublayers are positioned in bounds coordinates, so the bounds origin is undone for them and
    // then put back before the overlay and border, which use `rect`.
    painter_.translate(-bounds.minX(), -bounds.minY());
    paintSublayers(view);
    painter_.translate(bounds.minX(), bounds.minY());
    ContentPainter(painter_).paintOverlay(*view, rect);
    paintBorder(layer, rect);
    if (clipped)
        clips_.pop_back();
    painter_.restore();
}

void ViewPainter::paintSublayers(const std::shared_ptr<UIView>& view)
{
    // Only a table with a swiped row needs special handling; for every other view `swipedCell`
    // stays null, so no subview matches it.
    auto* table = dynamic_cast<UITableView*>(view.get());
    std::shared_ptr<UIView> swipedCell;
    if (table && table->swipedRow())
        swipedCell = table->cellForRow(*table->swipedRow());
    // Copies: painting must not be disturbed by a list that changes (it never should while painting).
    const auto sublayers = view->layer()->sublayers();
    for (const auto& sublayer : sublayers) {
        auto subview = sublayer->delegateView();
        // A layer whose delegate view belongs to another superview is painted by neither branch;
        // only this view's own subviews and viewless layers are drawn.
        if (subview && subview->superview() == view) {
            if (subview == swipedCell) {
                // The actions are painted first, underneath the cell, and then the cell is shifted
                // left by their width so the actions show to its right.
                ContentPainter(painter_).paintSwipeActions(*table, *swipedCell);
                painter_.save();
                painter_.translate(-ContentPainter::swipeActionsWidth(*table), 0);
                paintView(subview, false);
                painter_.restore();
            } else {
                paintView(subview, false);
            }
        } else if (!subview) {
            paintFreeLayer(*sublayer);
        }
    }
}

void ViewPainter::paintFreeLayer(CALayer& layer)
{
    const CGRect frame = layer.frame();
    if (frame.isEmpty())
        return;
    painter_.save();
    painter_.translate(frame.minX(), frame.minY());
    const QRectF rect(0, 0, frame.width(), frame.height());
    const QPainterPath shape = roundedPath(rect, layer.cornerRadius());
    paintShadow(layer, rect);
    // Gradient start and end points are unit coordinates scaled to the layer. A start of (0, 0.5)
    // on a 200-wide rect maps to x 0, y half the height.
    if (auto* gradient = dynamic_cast<CAGradientLayer*>(&layer); gradient && !gradient->colors().empty()) {
        QLinearGradient fill(QPointF(gradient->startPoint().x * rect.width(), gradient->startPoint().y * rect.height()),
            QPointF(gradient->endPoint().x * rect.width(), gradient->endPoint().y * rect.height()));
        const auto& colours = gradient->colors();
        const auto& locations = gradient->locations();
        for (std::size_t i = 0; i < colours.size(); ++i) {
            // Without locations the colours are spread evenly: three colours go at 0, 0.5 and 1,
            // and a single colour goes at 0. Any value outside 0 to 1 is clamped.
            double at = locations && i < locations->size()
                ? (*locations)[i]
                : (colours.size() == 1 ? 0.0 : double(i) / (colours.size() - 1));
            fill.setColorAt(std::clamp(at, 0.0, 1.0), qtColour(colours[i]));
        }
        painter_.fillPath(shape, fill);
    } else if (auto colour = layer.backgroundColor(); colour && colour->alphaComponent() > 0) {
        painter_.fillPath(shape, qtColour(*colour));
    }
    // Free layers nest recursively. Layers of views met here are not painted by this pass.
    for (const auto& sublayer : layer.sublayers())
        if (!sublayer->delegateView())
            paintFreeLayer(*sublayer);
    paintBorder(layer, rect);
    painter_.restore();
}

void ViewPainter::paintShadow(CALayer& layer, const QRectF& rect)
{
    if (layer.shadowOpacity() <= 0 || !layer.shadowColor())
        return;
    // A soft edge from a few widening, fainter copies of the shape; enough for cards and buttons.
    const int steps = 4;
    const double spread = std::max(1.0, layer.shadowRadius());
    QColor colour = qtColour(*layer.shadowColor());
    const double alpha = colour.alphaF() * layer.shadowOpacity();
    const QPointF offset(layer.shadowOffset().width, layer.shadowOffset().height);
    // The widest copy goes first. Each copy uses a quarter of the alpha, so the middle, which all
    // four cover, reaches the full shadow alpha and the edge fades out. With radius 6 the copies
    // grow by 6, 4.5, 3 and 1.5 points, half of that on each side.
    for (int i = steps; i >= 1; --i) {
        const double grow = spread * i / steps;
        colour.setAlphaF(std::clamp(alpha / steps, 0.0, 1.0));
        QRectF shadowRect = rect.translated(offset).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2);
        painter_.fillPath(roundedPath(shadowRect, layer.cornerRadius() + grow / 2), colour);
    }
}

void ViewPainter::paintBorder(CALayer& layer, const QRectF& rect)
{
    if (layer.borderWidth() <= 0 || !layer.borderColor() || layer.borderColor()->alphaComponent() <= 0)
        return;
    // The border lies inside the bounds, as the platform draws it.
    const double half = layer.borderWidth() / 2;
    QPen pen(qtColour(*layer.borderColor()), layer.borderWidth());
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    // QPen strokes centred on the path, so the path is inset by half the width. A 2-point border
    // with radius 10 follows a path inset by 1 with radius 9.
    painter_.drawPath(roundedPath(rect.adjusted(half, half, -half, -half), std::max(0.0, layer.cornerRadius() - half)));
}

} // namespace platform
