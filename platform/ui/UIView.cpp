/*
 * Implements the base view. Its geometry is held as bounds, centre and transform, and the frame is
 * derived from them. It also keeps a subview tree whose layers follow the subview order, and
 * provides hit testing, coordinate conversion and a small constraint solver. Each geometry setter
 * skips unchanged values, reports the change to UIViewAnimation and updates the layer frame; on a
 * size change it also resizes autoresizing subviews and marks the view for layout. setNeedsLayout
 * asks the window to schedule layout, and layoutIfNeeded then runs layoutSubviews from the top
 * down, between the owning controller's layout callbacks. Adding and removing subviews keeps
 * superview links, layers and window notifications in step.
 */
#include "platform/ui/UIView.h"

#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <cmath>

namespace platform {

UIView::UIView(CGRect frame)
{
    // The bounds take the frame's size with a zero origin; the centre carries the position.
    bounds_ = { 0, 0, frame.size.width, frame.size.height };
    center_ = { frame.midX(), frame.midY() };
    layer_->setFrame(frame);
}

UIView::~UIView() = default;

void UIView::animate(
    double duration, const std::function<void()>& animations, std::function<void(bool)> completion, double delay)
{
    UIViewAnimation::animate(duration, animations, std::move(completion), delay);
}

CGRect UIView::frame() const
{
    // Only the scale terms a and d are used, as absolute values. A view 100 wide with a = -2,
    // centre x 50 and tx 0 has a frame 200 wide starting at x = -50.
    const double w = bounds_.size.width * std::fabs(transform_.a);
    const double h = bounds_.size.height * std::fabs(transform_.d);
    return { center_.x + transform_.tx - w / 2, center_.y + transform_.ty - h / 2, w, h };
}

void UIView::setFrame(CGRect frame)
{
    // With a transform in place the frame is the transformed box: keep the transform and fit the bounds.
    const double sx = transform_.a == 0 ? 1 : std::fabs(transform_.a);
    const double sy = transform_.d == 0 ? 1 : std::fabs(transform_.d);
    // A zero scale counts as 1 so the division is defined. A 200-wide frame under a = 2 gives
    // bounds 100 wide, and the bounds origin is kept.
    CGRect newBounds { bounds_.origin, { frame.size.width / sx, frame.size.height / sy } };
    CGPoint newCenter { frame.midX() - transform_.tx, frame.midY() - transform_.ty };
    // Identical geometry returns before any animation note or layout request.
    if (newCenter == center_ && newBounds == bounds_)
        return;
    // The change is reported while the old values are still in place.
    propertyAnimated();
    const CGSize oldSize = bounds_.size;
    center_ = newCenter;
    bounds_ = newBounds;
    layer_->setFrame(this->frame());
    // Subviews and layout react only when the size changed, not for a pure move.
    sizeChanged(oldSize);
}

void UIView::setBounds(CGRect bounds)
{
    if (bounds == bounds_)
        return;
    propertyAnimated();
    const CGSize oldSize = bounds_.size;
    bounds_ = bounds;
    // The frame does not use the bounds origin, so changing only the origin keeps the frame but
    // shifts where subviews appear through toSuperview.
    layer_->setFrame(frame());
    sizeChanged(oldSize);
}

void UIView::setCenter(CGPoint center)
{
    if (center == center_)
        return;
    propertyAnimated();
    center_ = center;
    layer_->setFrame(frame());
}

void UIView::setTransform(CGAffineTransform transform)
{
    if (transform == transform_)
        return;
    propertyAnimated();
    transform_ = transform;
    layer_->setFrame(frame());
}

void UIView::setAlpha(double alpha)
{
    // Alpha is clamped to 0..1 before the comparison, so setting 1.5 on a view with alpha 1 does
    // nothing.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_)
        return;
    propertyAnimated();
    alpha_ = alpha;
}

// Hidden is not compared, reported for animation or followed by a layout request.
void UIView::setHidden(bool hidden) { hidden_ = hidden; }

void UIView::setBackgroundColor(std::optional<UIColor> color)
{
    if (color == backgroundColor_)
        return;
    propertyAnimated();
    backgroundColor_ = color;
    layer_->setBackgroundColor(std::move(color));
}

void UIView::propertyAnimated() { UIViewAnimation::noteChange(*this); }

void UIView::sizeChanged(CGSize oldSize)
{
    if (oldSize == bounds_.size)
        return;
    for (auto& sub : subviews_)
        sub->applyAutoresizing(oldSize, bounds_.size);
    setNeedsLayout();
}

void UIView::applyAutoresizing(CGSize oldSize, CGSize newSize)
{
    // Only views that use autoresizing with a flexible dimension resize. A flexible-width subview
    // 80 wide in a parent growing from 100 to 150 becomes 130, never less than 0. Its position is
    // left as it is.
    if (!translatesMask_ || (!autoresizing_.flexibleWidth && !autoresizing_.flexibleHeight))
        return;
    CGRect f = frame();
    if (autoresizing_.flexibleWidth)
        f.size.width = std::max(0.0, f.size.width + newSize.width - oldSize.width);
    if (autoresizing_.flexibleHeight)
        f.size.height = std::max(0.0, f.size.height + newSize.height - oldSize.height);
    setFrame(f);
}

const std::shared_ptr<CALayer>& UIView::layer()
{
    if (!layerLinked_) {
        // The layer is linked to its view on the first access after the view is owned by a
        // shared_ptr. Before that, weak_from_this is empty and the link is tried again on the next
        // call.
        if (auto self = std::dynamic_pointer_cast<UIView>(weak_from_this().lock())) {
            layer_->setDelegateView(self);
            layerLinked_ = true;
        }
    }
    return layer_;
}

bool UIView::isVisibleInHierarchy() const
{
    // Walks up to the root. A hidden view or one with alpha at or below 0.01 anywhere on the way
    // makes this view count as invisible.
    for (const UIView* v = this; v; v = v->superview_.lock().get())
        if (v->hidden_ || v->alpha_ <= 0.01)
            return false;
    return true;
}

// Gesture recognizers --------------------------------------------------------------------------------------

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    // A recognizer belongs to one view at a time, so it is first removed from its previous view.
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer);
    gestureRecognizers_.push_back(recognizer);
    recognizer->setView(std::dynamic_pointer_cast<UIView>(shared_from_this()));
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    std::erase(gestureRecognizers_, recognizer);
    if (recognizer)
        recognizer->setView(nullptr);
}

// Hit testing and coordinates ---------------------------------------------------------------------------

bool UIView::pointInside(CGPoint point) const { return bounds_.contains(point); }

std::shared_ptr<UIView> UIView::hitTest(CGPoint point)
{
    // A hidden, nearly transparent or non-interactive view, or a point outside the bounds, ends
    // the search for the whole subtree.
    if (hidden_ || alpha_ <= 0.01 || !userInteractionEnabled_ || !pointInside(point))
        return nullptr;
    // Subviews are tried front-most first, each with the point converted into its own coordinates.
    // When no subview is hit, the view itself is the result.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& sub = *it;
        CGPoint local = convertPointToView(point, sub.get());
        if (auto hit = sub->hitTest(local))
            return hit;
    }
    return std::dynamic_pointer_cast<UIView>(shared_from_this());
}

namespace {

// From a view's own coordinates to its superview's.
CGPoint toSuperview(const UIView& v, CGPoint p)
{
    // Measures the point from the bounds centre, scales it by a and d, then adds the centre and
    // the translation. The transform's b and c terms are not used.
    const auto& t = v.transform();
    CGRect b = v.bounds();
    return { (p.x - b.origin.x - b.size.width / 2) * t.a + v.center().x + t.tx,
        (p.y - b.origin.y - b.size.height / 2) * t.d + v.center().y + t.ty };
}

CGPoint fromSuperview(const UIView& v, CGPoint p)
{
    const auto& t = v.transform();
    CGRect b = v.bounds();
    // The inverse of toSuperview, with zero scales treated as 1.
    double a = t.a == 0 ? 1 : t.a, d = t.d == 0 ? 1 : t.d;
    return { (p.x - v.center().x - t.tx) / a + b.origin.x + b.size.width / 2,
        (p.y - v.center().y - t.ty) / d + b.origin.y + b.size.height / 2 };
}

} // namespace

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const
{
    // Up to the root of this tree, then down to the target.
    const UIView* v = this;
    // Climbs toward the root. If the target lies on the way up, the point is already in the
    // target's coordinates.
    while (auto parent = v->superview_.lock()) {
        if (v == view)
            return point;
        point = toSuperview(*v, point);
        v = parent.get();
    }
    // A null target means the root where the climb ended, so the result is in root coordinates.
    if (!view || view == v)
        return point;
    std::vector<const UIView*> chain;
    for (const UIView* t = view; t && t != v; t = t->superview_.lock().get())
        chain.push_back(t);
    // Converts down from the outermost collected ancestor to the target itself.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = fromSuperview(**it, point);
    return point;
}

CGRect UIView::convertRectToView(CGRect rect, const UIView* view) const
{
    // Converts two opposite corners and rebuilds the rectangle from them, so a negative scale
    // still gives a positive size.
    CGPoint a = convertPointToView(rect.origin, view);
    CGPoint b = convertPointToView({ rect.maxX(), rect.maxY() }, view);
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y) };
}

bool UIView::endEditing(bool)
{
    auto w = window();
    if (!w)
        return false;
    auto responder = w->firstResponder();
    auto view = std::dynamic_pointer_cast<UIView>(responder);
    // Resigns only when the first responder is this view or inside it. The result is that
    // responder's own answer.
    if (!view || !(view.get() == this || view->isDescendantOf(this)))
        return false;
    return view->resignFirstResponder();
}

// Hierarchy ---------------------------------------------------------------------------------------------

std::shared_ptr<UIView> UIView::viewWithTag(int tag)
{
    // Depth-first search, this view before its subviews; the first match wins.
    if (tag_ == tag)
        return std::dynamic_pointer_cast<UIView>(shared_from_this());
    for (auto& sub : subviews_)
        if (auto found = sub->viewWithTag(tag))
            return found;
    return nullptr;
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubview(view, subviews_.size()); }

void UIView::insertSubview(const std::shared_ptr<UIView>& view, std::size_t index)
{
    // Refuses null, the view itself and any of its ancestors, since adding those would make a
    // cycle.
    if (!view || view.get() == this || isDescendantOf(view.get()))
        return;
    // The window is read before the move so notifyMovedToWindow can tell whether it changed.
    auto oldWindow = view->window();
    if (auto old = view->superview()) {
        if (old.get() == this) {
            // Moving within the same superview: reorder only.
            auto pos = std::find(subviews_.begin(), subviews_.end(), view);
            std::size_t from = static_cast<std::size_t>(pos - subviews_.begin());
            subviews_.erase(pos);
            // The index counts positions before removal, so the view lands in front of the subview
            // that was at that index. Moving B to 3 in [A, B, C, D] gives [A, C, B, D].
            if (index > from)
                --index;
            index = std::min(index, subviews_.size());
            subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
            attachLayer(view, static_cast<std::ptrdiff_t>(index));
            return;
        }
        // Detached from the old superview's list and layer tree, and that superview is marked for
        // layout.
        std::erase(old->subviews_, view);
        view->layer()->removeFromSuperlayer();
        old->setNeedsLayout();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    // The superview link is weak, so a subview never keeps its parent alive.
    view->superview_ = std::dynamic_pointer_cast<UIView>(shared_from_this());
    attachLayer(view, static_cast<std::ptrdiff_t>(index));
    view->didMoveToSuperview();
    view->notifyMovedToWindow(oldWindow);
    setNeedsLayout();
}

void UIView::attachLayer(const std::shared_ptr<UIView>& view, std::ptrdiff_t subviewIndex)
{
    // Keep the subview's layer just below the layer of the subview that follows it, so layers that are
    // not views (gradients) keep their place relative to the subviews.
    auto& sublayer = view->layer();
    const auto& mine = layer();
    sublayer->removeFromSuperlayer();
    // When another subview follows, the layer goes right below that subview's layer. The last
    // subview's layer goes above all sublayers.
    if (static_cast<std::size_t>(subviewIndex) + 1 < subviews_.size()) {
        mine->insertSublayerBelow(sublayer, subviews_[static_cast<std::size_t>(subviewIndex) + 1]->layer());
        return;
    }
    mine->addSublayer(sublayer);
}

void UIView::insertSubviewBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    insertSubview(view, it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()));
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    subviews_.erase(it);
    subviews_.push_back(view);
    view->layer()->removeFromSuperlayer();
    // The layer moves above every sublayer, including layers that belong to no view.
    layer()->addSublayer(view->layer());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), view);
    layer()->insertSublayer(view->layer(), 0);
}

void UIView::removeFromSuperview()
{
    auto parent = superview();
    if (!parent)
        return;
    // A strong reference keeps the view alive after it is erased from the parent's list, until the
    // notifications finish.
    auto keepAlive = std::dynamic_pointer_cast<UIView>(shared_from_this());
    auto oldWindow = window();
    // Running animations of this view are cancelled before it leaves the tree.
    UIViewAnimation::cancelAnimationsOf(*this);
    std::erase(parent->subviews_, keepAlive);
    layer()->removeFromSuperlayer();
    superview_.reset();
    parent->setNeedsLayout();
    didMoveToSuperview();
    notifyMovedToWindow(oldWindow);
}

void UIView::notifyMovedToWindow(const std::shared_ptr<UIWindow>& oldWindow)
{
    auto newWindow = window();
    // Nothing is sent when the window stays the same, for example when a view moves between two
    // superviews in one window.
    if (newWindow == oldWindow)
        return;
    // The old window is told before the view's own didMoveToWindow runs.
    if (oldWindow)
        oldWindow->viewLeftWindow(*this);
    didMoveToWindow();
    // Walks a copy, since a callback may change the subviews. Each subview compares against the
    // same old window.
    for (auto& sub : std::vector<std::shared_ptr<UIView>>(subviews_))
        sub->notifyMovedToWindow(oldWindow);
}

bool UIView::isDescendantOf(const UIView* view) const
{
    if (!view)
        return false;
    for (auto p = superview_.lock(); p; p = p->superview_.lock())
        if (p.get() == view)
            return true;
    return false;
}

std::shared_ptr<UIWindow> UIView::window() const
{
    const UIView* top = this;
    // holder keeps each ancestor alive while top points into it.
    std::shared_ptr<UIView> holder;
    while (auto p = top->superview_.lock()) {
        holder = p;
        top = p.get();
    }
    // Only a tree whose root is a UIWindow has a window.
    if (auto w = dynamic_cast<const UIWindow*>(top))
        return std::const_pointer_cast<UIWindow>(std::dynamic_pointer_cast<const UIWindow>(w->shared_from_this()));
    return nullptr;
}

// Layout ------------------------------------------------------------------------------------------------

void UIView::setNeedsLayout()
{
    // The flag is set even without a window; the work then waits for the next layoutIfNeeded.
    needsLayout_ = true;
    if (auto w = window())
        w->scheduleLayout();
}

void UIView::layoutIfNeeded()
{
    // The flag is cleared before layoutSubviews, so a layout that calls setNeedsLayout again is
    // laid out on a later pass.
    if (needsLayout_) {
        needsLayout_ = false;
        auto controller = viewController_.lock();
        if (controller)
            controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller)
            controller->viewDidLayoutSubviews();
    }
    // Recurses into every subview even when this view was clean, walking a copy of the list.
    for (auto& sub : std::vector<std::shared_ptr<UIView>>(subviews_))
        sub->layoutIfNeeded();
}

void UIView::layoutSubviews() { applyConstraintsToSubviews(); }

void UIView::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint)
{
    // Null and duplicate constraints are ignored.
    if (!constraint || std::find(constraints_.begin(), constraints_.end(), constraint) != constraints_.end())
        return;
    constraints_.push_back(constraint);
    constraint->active_ = true;
    constraint->installedOn_ = std::dynamic_pointer_cast<UIView>(shared_from_this());
    setNeedsLayout();
    // When the constrained item is another view, its superview is also marked, because that
    // superview's applyConstraintsToSubviews places it.
    if (auto first = constraint->firstItem(); first && first.get() != this)
        if (auto parent = first->superview())
            parent->setNeedsLayout();
}

void UIView::removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint)
{
    auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
    if (it == constraints_.end())
        return;
    constraints_.erase(it);
    constraint->active_ = false;
    constraint->installedOn_.reset();
    setNeedsLayout();
}

namespace {

std::optional<double> fixedDimension(const UIView& view, NSLayoutConstraint::Attribute attribute)
{
    // Searches this view and then its ancestors for an active constraint with no second item that
    // sets this attribute of this view. The first one found supplies the constant.
    for (const UIView* host = &view; host; host = host->superview().get())
        for (const auto& c : host->constraints())
            if (c->isActive() && c->firstAttribute() == attribute && !c->secondItem() && c->firstItem().get() == &view)
                return c->constant();
    return std::nullopt;
}

} // namespace

std::optional<double> UIView::fixedHeight() const
{
    return fixedDimension(*this, NSLayoutConstraint::Attribute::height);
}
std::optional<double> UIView::fixedWidth() const { return fixedDimension(*this, NSLayoutConstraint::Attribute::width); }

void UIView::applyConstraintsToSubviews()
{
    using A = NSLayoutConstraint::Attribute;
    // Every active constraint that places a subview, wherever it is installed on this view or its ancestors.
    std::vector<std::shared_ptr<NSLayoutConstraint>> relevant;
    auto collect = [&](const UIView& host) {
        for (const auto& c : host.constraints())
            if (auto first = c->firstItem(); first && first->superview().get() == this && !first->translatesMask_)
                relevant.push_back(c);
    };
    for (const UIView* host = this; host; host = host->superview().get())
        collect(*host);
    // Constraints may be installed on this view, any ancestor, or a direct subview.
    for (const auto& sub : subviews_)
        collect(*sub);
    if (relevant.empty())
        return;

    auto rectOf = [&](const std::shared_ptr<UIView>& v) -> CGRect {
        // This view is measured in its own coordinates with origin 0; other items by their frames.
        if (v.get() == this)
            return { 0, 0, bounds_.size.width, bounds_.size.height };
        return v->frame();
    };
    auto valueOf = [&](const CGRect& r, A a) -> double {
        switch (a) {
        case A::width:
            return r.width();
        case A::height:
            return r.height();
        case A::centerX:
            return r.midX();
        case A::centerY:
            return r.midY();
        case A::top:
            return r.minY();
        case A::bottom:
            return r.maxY();
        case A::leading:
            return r.minX();
        case A::trailing:
            return r.maxX();
        case A::none:
            return 0;
        }
        return 0;
    };
    // Sizes first, then positions, so centring uses the final size.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : relevant) {
            auto first = c->firstItem();
            A a = c->firstAttribute();
            bool isSize = a == A::width || a == A::height;
            if (isSize != (pass == 0))
                continue;
            double target = c->constant();
            if (auto second = c->secondItem())
                target = valueOf(rectOf(second), c->secondAttribute()) * c->multiplier() + c->constant();
            CGRect f = first->frame();
            switch (a) {
            case A::width:
                f.size.width = target;
                break;
            case A::height:
                f.size.height = target;
                break;
            case A::centerX:
                // Position attributes use the size set in the first pass. centerX 150 with width
                // 100 puts x at 100.
                f.origin.x = target - f.size.width / 2;
                break;
            case A::centerY:
                f.origin.y = target - f.size.height / 2;
                break;
            case A::top:
                f.origin.y = target;
                break;
            case A::bottom:
                f.origin.y = target - f.size.height;
                break;
            case A::leading:
                f.origin.x = target;
                break;
            case A::trailing:
                f.origin.x = target - f.size.width;
                break;
            case A::none:
                break;
            }
            // Constraints are applied in order, so a later one on the same attribute overrides an
            // earlier one.
            first->setFrame(f);
        }
    }
}

// Description -------------------------------------------------------------------------------------------

void UIView::describe(std::ostream& out) const
{
    out << className();
    if (!outletName_.empty())
        out << " '" << outletName_ << "'";
    CGRect f = frame();
    out << " (" << f.origin.x << "," << f.origin.y << "," << f.size.width << "," << f.size.height << ")";
    if (tag_ != 0)
        out << " tag=" << tag_;
    if (hidden_)
        out << " hidden";
    if (alpha_ < 1)
        out << " alpha=" << alpha_;
    if (!transform_.isIdentity())
        out << " scale=" << transform_.a;
    // no-touch is shown only for views with subviews, where it also keeps touches from reaching
    // those subviews.
    if (!userInteractionEnabled_ && !subviews_.empty())
        out << " no-touch";
    // Subclasses add their displayed text through visibleText; an empty result adds nothing.
    std::string text = visibleText();
    if (!text.empty())
        out << " \"" << text << "\"";
}

} // namespace platform
