/*
 * Drives a window as a person would: it finds views in the live tree, checks that a point on them
 * can really be touched, then taps, types, scrolls, swipes and drags through the routes real input
 * takes. Each action ends with settle, which drains the main run loop and lays the window out so
 * the next query sees the result. A failing step returns false or null and leaves in lastError_
 * the reason followed by a dump of the view tree. touchPoint is the shared gate that names why a
 * view cannot be touched.
 */
#include "platform/ui/UIDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ContainerDrag.h"
#include "platform/ui/TextCharacters.h"
#include "platform/ui/TouchRoute.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewTreeDump.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace platform {

UIDriver::UIDriver(std::shared_ptr<UIWindow> window)
    : window_(std::move(window))
{
}

UIDriver UIDriver::showing(const std::shared_ptr<UIViewController>& root)
{
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(root);
    // The window is made key and visible before settling, so the first layout and any queued work
    // have run by the time the driver is returned.
    window->makeKeyAndVisible();
    UIDriver driver(window);
    driver.settle();
    return driver;
}

// Without a window of its own, the driver works on whatever window is key at each call.
std::shared_ptr<UIWindow> UIDriver::window() const { return window_ ? window_ : UIApplication::shared().keyWindow(); }

std::string UIDriver::dump() const
{
    auto w = window();
    if (!w)
        return "(no window)\n";
    // Lays out first so the dump shows current frames rather than stale ones.
    w->layoutIfNeeded();
    std::ostringstream out;
    out << dumpViewTree(*w);
    if (auto top = topController())
        out << "controller on show: " << top->className() << '\n';
    return out.str();
}

bool UIDriver::fail(const std::string& reason)
{
    // Always returns false, so callers can write `return fail(...)`; the dump captures the tree at
    // the moment of failure.
    lastError_ = reason + "\n" + dump();
    return false;
}

// Time --------------------------------------------------------------------------------------------------

void UIDriver::settle()
{
    auto loop = RunLoop::main();
    // Runs at most four rounds: work scheduled by a layout pass still gets run, but work that
    // keeps rescheduling itself cannot hang the driver.
    for (int i = 0; i < 4; ++i) {
        loop->runUntilIdle();
        if (auto w = window())
            w->layoutIfNeeded();
        if (!loop->hasPendingWork())
            break;
    }
}

void UIDriver::advance(double seconds)
{
    // Moves the run loop's clock forward so timers due within `seconds` fire, then settles
    // whatever they started.
    RunLoop::main()->advance(seconds);
    settle();
}

bool UIDriver::runUntil(const std::function<bool()>& done, double realSeconds)
{
    bool ok = RunLoop::main()->runUntil(
        [&] {
            // The condition sees a laid-out window on every check.
            if (auto w = window())
                w->layoutIfNeeded();
            return done();
        },
        realSeconds);
    // Settles even on timeout; the result reports whether `done` became true within `realSeconds`.
    settle();
    return ok;
}

// Finding -----------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<UIView>> UIDriver::views(
    const std::function<bool(const UIView&)>& matches, Visibility visibility) const
{
    std::vector<std::shared_ptr<UIView>> found;
    auto w = window();
    if (!w)
        return found;
    w->layoutIfNeeded();
    // Topmost first: later subviews lie above earlier ones, and a view lies above its superview.
    std::function<void(const std::shared_ptr<UIView>&)> visit = [&](const std::shared_ptr<UIView>& v) {
        // With Visibility::shown, a hidden or nearly transparent view prunes its whole subtree.
        if (visibility == Visibility::shown && (v->isHidden() || v->alpha() <= 0.01))
            return;
        const auto& subs = v->subviews();
        // Children are walked from last to first, and a view is checked after its subviews. So
        // found.front() is the topmost match, and a matching subview precedes its matching
        // superview.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            visit(*it);
        if (matches(*v))
            found.push_back(v);
    };
    visit(w);
    return found;
}

std::shared_ptr<UIView> UIDriver::view(const std::string& outletName, Visibility visibility) const
{
    auto found = views([&](const UIView& v) { return v.outletName() == outletName; }, visibility);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<UIView> UIDriver::outlet(const NSObject& owner, const std::string& outletName) const
{
    // Searches hidden views too, so an outlet is found whether or not it is on show.
    auto found = views([&](const UIView& v) { return v.outletName() == outletName && v.outletOwner().get() == &owner; },
        Visibility::any);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<UIView> UIDriver::viewWithText(const std::string& text, Visibility visibility) const
{
    auto found = views([&](const UIView& v) { return v.visibleText() == text; }, visibility);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<UIView> UIDriver::viewWithTag(int tag, Visibility visibility) const
{
    auto found = views([&](const UIView& v) { return v.tag() == tag; }, visibility);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<UIButton> UIDriver::button(const std::string& title) const
{
    auto found = views(
        [&](const UIView& v) {
            auto* b = dynamic_cast<const UIButton*>(&v);
            // The title must match the button's current title exactly.
            return b && b->currentTitle() == title;
        },
        Visibility::shown);
    return found.empty() ? nullptr : std::dynamic_pointer_cast<UIButton>(found.front());
}

std::shared_ptr<UIButton> UIDriver::buttonSending(const std::string& action) const
{
    auto found = views(
        [&](const UIView& v) {
            auto* b = dynamic_cast<const UIButton*>(&v);
            if (!b)
                return false;
            // Matches the registered action name, so buttons wired by a method pointer with no
            // name are never found this way.
            for (const auto& target : b->targetActions())
                if (target.action == action)
                    return true;
            return false;
        },
        Visibility::shown);
    return found.empty() ? nullptr : std::dynamic_pointer_cast<UIButton>(found.front());
}

std::shared_ptr<UIViewController> UIDriver::topController() const
{
    auto w = window();
    auto root = w ? w->rootViewController() : nullptr;
    return root ? root->topmostVisibleController() : nullptr;
}

std::shared_ptr<UIAlertController> UIDriver::alert() const
{
    return std::dynamic_pointer_cast<UIAlertController>(topController());
}

// Touch -------------------------------------------------------------------------------------------------

namespace {
std::string describeView(const UIView& view)
{
    std::ostringstream out;
    view.describe(out);
    return out.str();
}

bool touches(const std::shared_ptr<UIView>& hit, const std::shared_ptr<UIView>& view)
{
    // A hit counts when it is the view itself, lies inside it, or is an ancestor of it.
    return hit && (hit == view || hit->isDescendantOf(view.get()) || view->isDescendantOf(hit.get()));
}

std::string sizeText(CGSize size)
{
    std::ostringstream out;
    out << size.width << " x " << size.height;
    return out.str();
}
} // namespace

std::optional<CGPoint> UIDriver::touchPoint(
    const std::shared_ptr<UIView>& view, const std::string& what, std::string& why) const
{
    auto w = window();
    if (!view) {
        why = what + " does not exist";
        return std::nullopt;
    }
    // The checks go from cheap to costly, and the first that fails names the reason, so "is
    // hidden" is reported before "is clipped away".
    if (!w || view->window() != w) {
        why = what + " is not in the window";
        return std::nullopt;
    }
    w->layoutIfNeeded();
    // Walks up through every superview; when the hidden view is an ancestor, the message names it.
    for (auto v = view; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0.01) {
            why = what + (v == view ? " is hidden" : " is hidden with " + describeView(*v));
            return std::nullopt;
        }
    const CGRect bounds = view->bounds();
    // A view with zero width or zero height reports its size, for example "is 0 x 44".
    if (bounds.isEmpty()) {
        why = what + " is " + sizeText(bounds.size);
        return std::nullopt;
    }
    // Only the part inside every ancestor takes touches (and a clipping ancestor draws only that part).
    CGRect area = view->convertRectToView(bounds, w.get());
    // From here on everything is in window coordinates, so every ancestor's bounds can be compared
    // directly.
    if (!area.intersects(w->bounds())) {
        why = what + " is outside the window";
        return std::nullopt;
    }
    for (auto up = view->superview(); up; up = up->superview()) {
        const CGRect inside = up->convertRectToView(up->bounds(), w.get());
        const double left = std::max(area.minX(), inside.minX()), right = std::min(area.maxX(), inside.maxX());
        const double top = std::max(area.minY(), inside.minY()), bottom = std::min(area.maxY(), inside.maxY());
        if (right <= left || bottom <= top) {
            why = what + " is clipped away by " + describeView(*up);
            return std::nullopt;
        }
        // Narrows the area to each ancestor in turn. For example, a view spanning x 300...400
        // inside a superview spanning 0...320 keeps 300...320, and its probe points then lie
        // there.
        area = { left, top, right - left, bottom - top };
    }
    // The middle first; a finger moves to an uncovered part of a partly covered view.
    std::shared_ptr<UIView> cover;
    // Tries nine probes, the centre first and then points at 20% and 80% on each axis; the first
    // probe that reaches the view wins.
    for (double fy : { 0.5, 0.2, 0.8 })
        for (double fx : { 0.5, 0.2, 0.8 }) {
            const CGPoint point { area.minX() + fx * area.width(), area.minY() + fy * area.height() };
            auto hit = w->hitTest(point);
            if (touches(hit, view))
                return point;
            // Only the centre probe's hit is kept, to name the cover in the message.
            if (fx == 0.5 && fy == 0.5)
                cover = hit;
        }
    // When the centre probe hits nothing, the message says the view takes no touches.
    why = what + (cover ? " is covered by " + describeView(*cover) : " takes no touches");
    return std::nullopt;
}

bool UIDriver::tapAt(CGPoint point, const std::string& what)
{
    // Delivers the touch through TouchRoute, which may still refuse it; the refusal text goes into
    // the error.
    auto tapped = TouchRoute::tapAt(*window(), point);
    if (!tapped.delivered)
        return fail("cannot tap " + what + ": " + tapped.refusal);
    settle();
    return true;
}

bool UIDriver::tap(const std::shared_ptr<UIView>& view, const std::string& what)
{
    std::string why;
    // A view given no name is named by its own description, so the failure says which view it was.
    const std::string named = what.empty() && view ? "the view " + describeView(*view) : what;
    auto point = touchPoint(view, named.empty() ? "the view" : named, why);
    if (!point)
        return fail("cannot tap: " + why);
    return tapAt(*point, named);
}

bool UIDriver::tapButton(const std::string& title)
{
    auto b = button(title);
    if (!b)
        return fail("no button titled \"" + title + "\" is on show");
    return tap(b, "the button \"" + title + "\"");
}

bool UIDriver::tapAlertAction(const std::string& title)
{
    auto a = alert();
    if (!a)
        return fail("no alert is on show");
    auto action = a->actionTitled(title);
    if (!action) {
        std::string titles;
        for (auto& each : a->actions())
            titles += (titles.empty() ? "" : ", ") + each->title().value_or("(untitled)");
        return fail("the alert has no action \"" + title + "\"; it has " + titles);
    }
    // A person taps the action's button where the alert draws it.
    return tap(a->buttonFor(*action), "the action \"" + title + "\"");
}

// Keyboard ----------------------------------------------------------------------------------------------

namespace {
bool startEditing(UIDriver& driver, const std::shared_ptr<UITextField>& field)
{
    // Taps the field only when it is not already first responder, then requires that it has become
    // first responder, since a tap that lands need not start editing.
    return field && (field->isFirstResponder() || driver.tap(field)) && field->isFirstResponder();
}
} // namespace

bool UIDriver::type(const std::shared_ptr<UITextField>& field, const std::string& text)
{
    if (!startEditing(*this, field))
        return fail("cannot type: the field does not take the keyboard. " + lastError_);
    // One character at a time, as keys are pressed.
    std::size_t count = characterCount(text);
    // Each character goes in through its own insertText call, as counted and cut by characterCount
    // and characterSubstring rather than by bytes.
    for (std::size_t i = 0; i < count; ++i)
        field->insertText(characterSubstring(text, i, 1));
    settle();
    return true;
}

bool UIDriver::paste(const std::shared_ptr<UITextField>& field, const std::string& text)
{
    if (!startEditing(*this, field))
        return fail("cannot paste: the field does not take the keyboard. " + lastError_);
    // Unlike type, the whole text arrives in a single insertText call.
    field->insertText(text);
    settle();
    return true;
}

bool UIDriver::clear(const std::shared_ptr<UITextField>& field)
{
    if (!startEditing(*this, field))
        return fail("cannot clear: the field does not take the keyboard. " + lastError_);
    // Selects the whole text by character count, so a single deleteBackward removes all of it; an
    // empty field skips the delete.
    field->setSelectedTextRange(UITextRange { 0, characterCount(field->text()) });
    if (!field->text().empty())
        field->deleteBackward();
    settle();
    return true;
}

bool UIDriver::pressReturn(const std::shared_ptr<UITextField>& field)
{
    // Unlike typing, pressing return never starts editing: the field must already be first
    // responder.
    if (!field || !field->isFirstResponder())
        return fail("cannot press return: the field is not editing");
    field->returnKeyPressed();
    settle();
    return true;
}

bool UIDriver::pressEscape()
{
    auto w = window();
    if (!w)
        return fail("cannot press Escape: no window");
    // TouchRoute::escape gets the first chance; only when it does nothing does Escape end editing
    // of a text field that is first responder.
    if (!TouchRoute::escape(*w)) {
        auto field = std::dynamic_pointer_cast<UITextField>(w->firstResponder());
        if (!field || !field->isEditing())
            return fail("Escape does nothing here: no alert with a cancel action is on show and no field is editing");
        field->resignFirstResponder();
    }
    settle();
    return true;
}

// Lists -------------------------------------------------------------------------------------------------

bool UIDriver::scrollTo(const std::shared_ptr<UIScrollView>& scrollView, CGPoint target)
{
    std::string why;
    // The checks run from the coarsest reason to the finest, with touchPoint last to catch covered
    // or clipped scroll views.
    if (!scrollView || !scrollView->window() || !scrollView->isVisibleInHierarchy())
        return fail("cannot scroll: the scroll view is not on show");
    if (!scrollView->isScrollEnabled())
        return fail("cannot scroll: scrolling is off");
    if (!touchPoint(scrollView, "the scroll view", why))
        return fail("cannot scroll: " + why);
    // Clamped to the scroll view's allowed range first, so the stepped path ends at an offset it
    // can take.
    target = scrollView->clampedContentOffset(target);
    // Through every position in between, at most half a screen at a time, as a finger drags.
    CGRect b = scrollView->bounds();
    // Each step is at least one point, so a zero-sized view still advances. For example, scrolling
    // from y 0 to 1000 in a view 600 high sets offsets 300, 600, 900 and then 1000.
    const double stepX = std::max(1.0, b.width() / 2), stepY = std::max(1.0, b.height() / 2);
    CGPoint at = scrollView->contentOffset();
    while (!(at == target)) {
        double dx = target.x - at.x, dy = target.y - at.y;
        at.x += std::clamp(dx, -stepX, stepX);
        at.y += std::clamp(dy, -stepY, stepY);
        scrollView->setContentOffset(at);
    }
    // The scroll ends as a flung scroll would, so delegate work tied to deceleration runs.
    if (auto d = scrollView->scrollDelegate().lock())
        d->scrollViewDidEndDecelerating(*scrollView);
    settle();
    return true;
}

bool UIDriver::scrollToBottom(const std::shared_ptr<UIScrollView>& scrollView)
{
    if (!scrollView)
        return fail("cannot scroll: no scroll view");
    scrollView->layoutIfNeeded();
    // Lays out first so maximumContentOffset reflects the current content size; the x offset is
    // kept.
    return scrollTo(scrollView, { scrollView->contentOffset().x, scrollView->maximumContentOffset().y });
}

bool UIDriver::scrollToRow(const std::shared_ptr<UITableView>& table, const IndexPath& ip)
{
    if (!table)
        return fail("no table");
    table->layoutIfNeeded();
    if (ip.section >= table->numberOfSections() || ip.row >= table->numberOfRowsInSection(ip.section))
        return fail("the table has no row " + ip.description());
    CGRect row = table->rectForRow(ip);
    CGRect b = table->bounds();
    // A row that is already wholly in view needs no scroll, and the call succeeds at once.
    if (row.minY() >= b.minY() && row.maxY() <= b.maxY())
        return true;
    // Scrolls the least distance: a row above the view goes to the top edge and a row below goes
    // to the bottom edge. For example, a row spanning 700...744 in bounds 0...600 gives y 144.
    double y = row.minY() < b.minY() ? row.minY() : row.maxY() - b.height();
    return scrollTo(table, { b.minX(), y });
}

bool UIDriver::selectRow(const std::shared_ptr<UITableView>& table, const IndexPath& ip)
{
    if (!scrollToRow(table, ip))
        return false;
    // The cell is fetched after scrolling, so it is the one now in view.
    return tap(table->cellForRow(ip), "row " + ip.description());
}

std::shared_ptr<UISwipeActionsConfiguration> UIDriver::swipeRow(
    const std::shared_ptr<UITableView>& table, const IndexPath& ip)
{
    if (!scrollToRow(table, ip))
        return nullptr;
    std::string why;
    // The row must be touchable where it lies, not merely present, before it is swiped.
    if (!touchPoint(table->cellForRow(ip), "row " + ip.description(), why)) {
        fail("cannot swipe: " + why);
        return nullptr;
    }
    auto configuration = table->userSwipeRow(ip);
    // A row without swipe actions still settles and returns null, with the reason left in
    // lastError_.
    if (!configuration)
        fail("row " + ip.description() + " offers no swipe actions");
    settle();
    return configuration;
}

bool UIDriver::tapSwipeAction(const std::shared_ptr<UITableView>& table, std::size_t index)
{
    const std::string what = "swipe action " + std::to_string(index);
    // The rect is in the table's coordinates; an empty rect means no actions are open or there is
    // no table.
    const CGRect drawn = table ? table->swipeActionRect(index) : CGRect {};
    if (drawn.isEmpty())
        return fail("no open " + what);
    // The actions are drawn beside the row, inside the table: the tap must reach the table there.
    std::string why;
    // The table itself must be touchable, because the action buttons are drawn inside it, beside
    // the row.
    if (!touchPoint(table, "the table", why))
        return fail("cannot tap " + what + ": " + why);
    auto w = window();
    const CGPoint point = table->convertPointToView({ drawn.midX(), drawn.midY() }, w.get());
    if (auto hit = w->hitTest(point); !touches(hit, table))
        return fail(
            "cannot tap " + what + ": it is covered by " + (hit ? describeView(*hit) : "nothing that takes touches"));
    return tapAt(point, what);
}

bool UIDriver::scrollToItem(const std::shared_ptr<UICollectionView>& collection, const IndexPath& ip)
{
    if (!collection)
        return fail("no collection view");
    collection->layoutIfNeeded();
    if (ip.section >= collection->numberOfSections() || ip.row >= collection->numberOfItemsInSection(ip.section))
        return fail("the collection view has no item " + ip.description());
    CGRect item = collection->frameForItem(ip);
    CGRect b = collection->bounds();
    CGPoint target = b.origin;
    // Each axis is adjusted on its own by the least distance that brings the item wholly into
    // view; an axis already in view keeps its origin.
    if (item.minY() < b.minY())
        target.y = item.minY();
    else if (item.maxY() > b.maxY())
        target.y = item.maxY() - b.height();
    if (item.minX() < b.minX())
        target.x = item.minX();
    else if (item.maxX() > b.maxX())
        target.x = item.maxX() - b.width();
    // Returns true without scrolling when neither axis needed to move.
    return target == b.origin || scrollTo(collection, target);
}

bool UIDriver::selectItem(const std::shared_ptr<UICollectionView>& collection, const IndexPath& ip)
{
    if (!scrollToItem(collection, ip))
        return false;
    return tap(collection->cellForItem(ip), "item " + ip.description());
}

bool UIDriver::swipePage(const std::shared_ptr<UICollectionView>& collection, bool forward)
{
    if (!collection)
        return fail("no collection view");
    collection->layoutIfNeeded();
    // Pages along the layout's scroll direction, one full bounds length per page.
    const bool horizontal = collection->collectionViewLayout()->scrollDirection
        == UICollectionViewFlowLayout::ScrollDirection::horizontal;
    CGRect b = collection->bounds();
    double page = horizontal ? b.width() : b.height();
    // A view without size cannot page, because every page index would divide by zero.
    if (page <= 0)
        return fail("the collection view has no size");
    double current = horizontal ? b.minX() : b.minY();
    // Rounds to the nearest page first. For example, with width 320 at x 650 the current page is
    // 2, so forward aims at 960 and back aims at 320; scrollTo clamps the result at either end.
    double index = std::round(current / page) + (forward ? 1 : -1);
    CGPoint target = b.origin;
    (horizontal ? target.x : target.y) = index * page;
    return scrollTo(collection, target);
}

// Containers --------------------------------------------------------------------------------------------

bool UIDriver::dragThroughContainer(CGPoint from, const std::vector<CGPoint>& through, double seconds)
{
    auto w = window();
    if (!w || through.empty())
        return fail("cannot drag: no window or nowhere to drag to");
    // The drag starts once the finger has moved a little, towards where it goes first.
    const double dx = through.front().x - from.x, dy = through.front().y - from.y;
    const double length = std::hypot(dx, dy);
    if (length <= 0)
        return fail("cannot drag: the drag does not move");
    // The first move goes 8 points from the start towards the first waypoint; with no container
    // taking the drag, nothing moves.
    auto drag = ContainerDrag::begin(*w, from, { from.x + dx / length * 8, from.y + dy / length * 8 });
    if (!drag)
        return fail("the drag is taken by no container (gesture off, nothing to go back to or close, or not "
                    "on show)");
    // Each leg is split into 12 moves, and the clock advances by seconds/12 before each one, so
    // every leg lasts `seconds`.
    constexpr int framesPerLeg = 12;
    CGPoint at = from;
    for (CGPoint to : through) {
        for (int i = 1; i <= framesPerLeg; ++i) {
            RunLoop::main()->advance(seconds / framesPerLeg);
            drag->move({ at.x + (to.x - at.x) * i / framesPerLeg, at.y + (to.y - at.y) * i / framesPerLeg });
        }
        at = to;
    }
    // The finger lifts at the last waypoint.
    drag->end(at);
    settle();
    return true;
}

bool UIDriver::swipeBack(const std::shared_ptr<UINavigationController>& navigation, bool complete)
{
    if (!navigation || !navigation->isViewLoaded() || navigation->view()->window() != window())
        return fail("the navigation controller is not on show");
    auto nav = navigation->view();
    const CGRect b = nav->bounds();
    // Takes points along the navigation view's vertical middle and converts them to window
    // coordinates.
    auto point = [&](double x) { return nav->convertPointToView({ x, b.midY() }, window().get()); };
    std::vector<CGPoint> through { point(b.width() * 0.7) };
    // A cancelled swipe goes out to 60% of the width and back to 20%, so it ends moving backwards.
    // A completed swipe drags straight from 4 points in to 70%.
    if (!complete)
        through = { point(b.width() * 0.6), point(b.width() * 0.2) };
    if (!dragThroughContainer(point(4), through, 0.25))
        return false;
    // Waits until the transition has ended, whichever way it went.
    if (!runUntil([&] { return !navigation->isTransitioning(); }))
        return fail("the back swipe did not settle");
    return true;
}

bool UIDriver::swipeDownToDismiss(const std::shared_ptr<UIViewController>& presented, bool complete)
{
    if (!presented || !presented->presentingViewController())
        return fail("the controller is not presented");
    if (!presented->canBeDismissedInteractively())
        return fail("the presented controller cannot be swiped away");
    // From the sheet's grabber, where a pull never scrolls what lies beneath.
    auto sheet = presented->view();
    const CGRect b = sheet->bounds();
    auto w = window();
    // Starts 8 points below the sheet's top edge, on its vertical centre line.
    CGPoint start = sheet->convertPointToView({ b.midX(), b.minY() + 8 }, w.get());
    if (auto hit = w->hitTest(start); !touches(hit, sheet))
        return fail("cannot pull the sheet: its grabber is covered by "
            + (hit ? describeView(*hit) : "nothing that takes touches"));
    // A complete pull covers half the sheet; an incomplete one covers a third of the distance that
    // sheetDismissFraction of the height gives.
    const double distance = complete ? b.height() / 2 : b.height() * ContainerDrag::sheetDismissFraction / 3;
    if (!dragThroughContainer(start, { { start.x, start.y + distance } }, 0.4))
        return false;
    // Done when dismissal is over and visibility is the opposite of `complete`: hidden after a
    // completed pull, still shown after a spring back.
    if (!runUntil([&] { return !presented->isBeingDismissed() && presented->isVisible() != complete; }))
        return fail(complete ? "the sheet did not close" : "the sheet did not spring back");
    return true;
}

bool UIDriver::selectTab(const std::shared_ptr<UITabBarController>& tabs, std::size_t index)
{
    if (!tabs)
        return fail("no tab bar controller");
    if (index >= tabs->viewControllers().size())
        return fail("no tab " + std::to_string(index));
    // Checks the controller's own record of the bar before touchPoint checks the bar view itself.
    if (!tabs->isTabBarOnScreen())
        return fail("cannot select a tab: the tab bar is hidden");
    auto bar = tabs->tabBar();
    std::string why;
    if (!touchPoint(bar, "the tab bar", why))
        return fail("cannot select a tab: " + why);
    auto w = window();
    // The item centre from TouchRoute is in the bar's coordinates, so it is converted to the
    // window before hit-testing.
    const CGPoint point = bar->convertPointToView(TouchRoute::tabItemCentre(*bar, index), w.get());
    if (auto hit = w->hitTest(point); !touches(hit, bar))
        return fail("cannot select tab " + std::to_string(index) + ": it is covered by "
            + (hit ? describeView(*hit) : "nothing that takes touches"));
    return tapAt(point, "tab " + std::to_string(index));
}

} // namespace platform
