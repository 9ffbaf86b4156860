#include "platform/ui/ContainerDrag.h"

#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"

#include <cmath>

namespace platform {

namespace {
// Points at the top of a sheet (its grabber's strip) where a drag always pulls the sheet.
constexpr double sheetGrabZone = 44;
// The stretch of time over which the release speed is measured.
constexpr TimeInterval velocityWindow = 0.08;

// The presented controller on top, whose view a person sees and touches first.
std::shared_ptr<UIViewController> topPresented(UIWindow& window)
{
    auto root = window.rootViewController();
    auto top = root ? root->topmostVisibleController() : nullptr;
    auto presented = top ? top->rootAncestor() : nullptr;
    return presented && presented->presentingViewController() ? presented : nullptr;
}

// Whether a drag down from `start` pulls the sheet rather than scrolling what lies under the finger: it
// does from the grabber's strip, and elsewhere unless the list there is scrolled away from its top.
bool pullsSheet(UIWindow& window, UIViewController& sheet, CGPoint start)
{
    auto view = sheet.view();
    const CGPoint local = window.convertPointToView(start, view.get());
    if (!view->bounds().contains(local))
        return false;
    if (local.y - view->bounds().minY() < sheetGrabZone)
        return true;
    for (auto v = window.hitTest(start); v && v != view; v = v->superview())
        if (auto scroll = std::dynamic_pointer_cast<UIScrollView>(v);
            scroll && scroll->isScrollEnabled() && scroll->maximumContentOffset().y > 0)
            return scroll->contentOffset().y <= 0;
    return true;
}
} // namespace

ContainerDrag::ContainerDrag(Kind kind, CGPoint start)
    : kind_(kind)
    , start_(start)
{
    sample(start);
}

ContainerDrag::~ContainerDrag()
{
    if (!ended_)
        end(start_);
}

std::unique_ptr<ContainerDrag> ContainerDrag::begin(UIWindow& window, CGPoint start, CGPoint point)
{
    window.layoutIfNeeded();
    const double dx = point.x - start.x, dy = point.y - start.y;
    const bool horizontal = std::fabs(dx) > std::fabs(dy);
    if (horizontal && dx > 0 && start.x <= backSwipeEdge) {
        auto root = window.rootViewController();
        auto top = root ? root->topmostVisibleController() : nullptr;
        auto navigation = top ? top->navigationController() : nullptr;
        if (navigation && navigation->beginInteractivePop()) {
            std::unique_ptr<ContainerDrag> drag(new ContainerDrag(Kind::backSwipe, start));
            drag->navigation_ = navigation;
            drag->move(point);
            return drag;
        }
    }
    if (!horizontal && dy > 0) {
        auto sheet = topPresented(window);
        if (sheet && sheet->canBeDismissedInteractively() && pullsSheet(window, *sheet, start)
            && sheet->beginInteractiveDismissal()) {
            std::unique_ptr<ContainerDrag> drag(new ContainerDrag(Kind::sheet, start));
            drag->sheet_ = sheet;
            drag->move(point);
            return drag;
        }
    }
    return nullptr;
}

double ContainerDrag::translation(CGPoint point) const
{
    return kind_ == Kind::backSwipe ? point.x - start_.x : point.y - start_.y;
}

void ContainerDrag::sample(CGPoint point)
{
    const TimeInterval now = RunLoop::main()->now();
    samples_.push_back({ now, kind_ == Kind::backSwipe ? point.x : point.y });
    while (samples_.size() > 2 && samples_[1].time < now - velocityWindow)
        samples_.pop_front();
}

double ContainerDrag::velocity() const
{
    if (samples_.size() < 2)
        return 0;
    // From the oldest sample of the last moments; a finger held still before the release has no speed.
    const Sample& last = samples_.back();
    for (const Sample& s : samples_)
        if (s.time >= last.time - velocityWindow && s.time < last.time)
            return (last.position - s.position) / (last.time - s.time);
    return 0;
}

void ContainerDrag::move(CGPoint point)
{
    if (ended_)
        return;
    sample(point);
    if (kind_ == Kind::backSwipe) {
        if (auto navigation = navigation_.lock())
            navigation->updateInteractivePop(translation(point));
    } else if (auto sheet = sheet_.lock()) {
        sheet->updateInteractiveDismissal(translation(point));
    }
}

void ContainerDrag::end(CGPoint point)
{
    if (ended_)
        return;
    sample(point);
    ended_ = true;
    const double moved = translation(point), speed = velocity();
    if (kind_ == Kind::backSwipe) {
        if (auto navigation = navigation_.lock())
            navigation->endInteractivePop(backSwipeCompletes(
                moved, speed, navigation->isViewLoaded() ? navigation->view()->bounds().width() : 0));
    } else if (auto sheet = sheet_.lock()) {
        const double height = sheet->isViewLoaded() ? sheet->view()->bounds().height() : 0;
        sheet->endInteractiveDismissal(sheetCloses(moved, speed, height));
    }
}

bool ContainerDrag::backSwipeCompletes(double translation, double velocity, double width)
{
    // A flick to the right goes back from anywhere; otherwise the screen must be past half the width and
    // not on its way back.
    if (velocity >= flickSpeed)
        return translation > 0;
    return translation > width / 2 && velocity > -flickSpeed / 5;
}

bool ContainerDrag::sheetCloses(double translation, double velocity, double height)
{
    if (velocity >= flickSpeed)
        return translation > 0;
    return translation > height * sheetDismissFraction && velocity > -flickSpeed / 5;
}

} // namespace platform
