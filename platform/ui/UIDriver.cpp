#include "platform/ui/UIDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ContainerDrag.h"
#include "platform/ui/TextCharacters.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UINavigationController.h"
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
    window->makeKeyAndVisible();
    UIDriver driver(window);
    driver.settle();
    return driver;
}

std::shared_ptr<UIWindow> UIDriver::window() const { return window_ ? window_ : UIApplication::shared().keyWindow(); }

std::string UIDriver::dump() const
{
    auto w = window();
    if (!w)
        return "(no window)\n";
    w->layoutIfNeeded();
    std::ostringstream out;
    out << dumpViewTree(*w);
    if (auto top = topController())
        out << "controller on show: " << top->className() << '\n';
    return out.str();
}

bool UIDriver::fail(const std::string& reason)
{
    lastError_ = reason + "\n" + dump();
    return false;
}

// Time --------------------------------------------------------------------------------------------------

void UIDriver::settle()
{
    auto loop = RunLoop::main();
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
    RunLoop::main()->advance(seconds);
    settle();
}

bool UIDriver::runUntil(const std::function<bool()>& done, double realSeconds)
{
    bool ok = RunLoop::main()->runUntil(
        [&] {
            if (auto w = window())
                w->layoutIfNeeded();
            return done();
        },
        realSeconds);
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
        if (visibility == Visibility::shown && (v->isHidden() || v->alpha() <= 0.01))
            return;
        const auto& subs = v->subviews();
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

bool UIDriver::reachablePoint(const std::shared_ptr<UIView>& view, CGPoint local, std::string& why) const
{
    auto w = window();
    if (!w || !view || view->window() != w) {
        why = "the view is not in the window";
        return false;
    }
    w->layoutIfNeeded();
    if (!view->isVisibleInHierarchy()) {
        why = "the view is hidden";
        return false;
    }
    CGPoint point = view->convertPointToView(local, w.get());
    auto hit = w->hitTest(point);
    if (!hit) {
        why = "no view takes touches there";
        return false;
    }
    if (hit == view || hit->isDescendantOf(view.get()) || view->isDescendantOf(hit.get()))
        return true;
    std::ostringstream covered;
    hit->describe(covered);
    why = "the view is covered by " + covered.str();
    return false;
}

bool UIDriver::reachable(const std::shared_ptr<UIView>& view, std::string& why) const
{
    if (!view) {
        why = "no view";
        return false;
    }
    CGRect b = view->bounds();
    return reachablePoint(view, { b.midX(), b.midY() }, why);
}

bool UIDriver::tap(const std::shared_ptr<UIView>& view)
{
    std::string why;
    if (!reachable(view, why))
        return fail("cannot tap: " + why);
    auto w = window();
    CGRect b = view->bounds();
    auto hit = w->hitTest(view->convertPointToView({ b.midX(), b.midY() }, w.get()));
    // The touch goes to the first control from the touched view upwards; without one, to the nearest tap
    // recognizer.
    for (auto v = hit; v; v = v->superview()) {
        if (auto control = std::dynamic_pointer_cast<UIControl>(v)) {
            if (!control->isEnabled())
                return fail("cannot tap: the control is disabled");
            if (auto field = std::dynamic_pointer_cast<UITextField>(control)) {
                field->becomeFirstResponder();
            } else {
                control->sendActions(UIControlEvents::touchUpInside);
                control->sendActions(UIControlEvents::primaryActionTriggered);
            }
            settle();
            return true;
        }
        for (auto& recognizer : v->gestureRecognizers())
            if (recognizer->isEnabled()) {
                recognizer->recognize();
                settle();
                return true;
            }
    }
    return fail("cannot tap: nothing there handles a tap");
}

bool UIDriver::tapButton(const std::string& title)
{
    auto b = button(title);
    if (!b)
        return fail("no button titled \"" + title + "\" is on show");
    return tap(b);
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
    if (!a->chooseAction(action))
        return fail("the alert action \"" + title + "\" is disabled");
    settle();
    return true;
}

// Keyboard ----------------------------------------------------------------------------------------------

namespace {
bool startEditing(UIDriver& driver, const std::shared_ptr<UITextField>& field)
{
    return field && (field->isFirstResponder() || driver.tap(field)) && field->isFirstResponder();
}
} // namespace

bool UIDriver::type(const std::shared_ptr<UITextField>& field, const std::string& text)
{
    if (!startEditing(*this, field))
        return fail("cannot type: the field does not take the keyboard. " + lastError_);
    // One character at a time, as keys are pressed.
    std::size_t count = characterCount(text);
    for (std::size_t i = 0; i < count; ++i)
        field->insertText(characterSubstring(text, i, 1));
    settle();
    return true;
}

bool UIDriver::paste(const std::shared_ptr<UITextField>& field, const std::string& text)
{
    if (!startEditing(*this, field))
        return fail("cannot paste: the field does not take the keyboard. " + lastError_);
    field->insertText(text);
    settle();
    return true;
}

bool UIDriver::clear(const std::shared_ptr<UITextField>& field)
{
    if (!startEditing(*this, field))
        return fail("cannot clear: the field does not take the keyboard. " + lastError_);
    field->setSelectedTextRange(UITextRange { 0, characterCount(field->text()) });
    if (!field->text().empty())
        field->deleteBackward();
    settle();
    return true;
}

bool UIDriver::pressReturn(const std::shared_ptr<UITextField>& field)
{
    if (!field || !field->isFirstResponder())
        return fail("cannot press return: the field is not editing");
    field->returnKeyPressed();
    settle();
    return true;
}

// Lists -------------------------------------------------------------------------------------------------

bool UIDriver::scrollTo(const std::shared_ptr<UIScrollView>& scrollView, CGPoint target)
{
    std::string why;
    if (!scrollView || !scrollView->window() || !scrollView->isVisibleInHierarchy())
        return fail("cannot scroll: the scroll view is not on show");
    if (!scrollView->isScrollEnabled())
        return fail("cannot scroll: scrolling is off");
    if (!reachable(scrollView, why))
        return fail("cannot scroll: " + why);
    CGPoint max = scrollView->maximumContentOffset();
    target = { std::clamp(target.x, 0.0, max.x), std::clamp(target.y, 0.0, max.y) };
    // Through every position in between, at most half a screen at a time, as a finger drags.
    CGRect b = scrollView->bounds();
    const double stepX = std::max(1.0, b.width() / 2), stepY = std::max(1.0, b.height() / 2);
    CGPoint at = scrollView->contentOffset();
    while (!(at == target)) {
        double dx = target.x - at.x, dy = target.y - at.y;
        at.x += std::clamp(dx, -stepX, stepX);
        at.y += std::clamp(dy, -stepY, stepY);
        scrollView->setContentOffset(at);
    }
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
    if (row.minY() >= b.minY() && row.maxY() <= b.maxY())
        return true;
    double y = row.minY() < b.minY() ? row.minY() : row.maxY() - b.height();
    return scrollTo(table, { b.minX(), y });
}

bool UIDriver::selectRow(const std::shared_ptr<UITableView>& table, const IndexPath& ip)
{
    if (!scrollToRow(table, ip))
        return false;
    std::string why;
    if (!reachable(table->cellForRow(ip), why))
        return fail("cannot select row " + ip.description() + ": " + why);
    if (!table->userSelectRow(ip))
        return fail("the table did not select row " + ip.description());
    settle();
    return true;
}

std::shared_ptr<UISwipeActionsConfiguration> UIDriver::swipeRow(
    const std::shared_ptr<UITableView>& table, const IndexPath& ip)
{
    if (!scrollToRow(table, ip))
        return nullptr;
    std::string why;
    if (!reachable(table->cellForRow(ip), why)) {
        fail("cannot swipe row " + ip.description() + ": " + why);
        return nullptr;
    }
    auto configuration = table->userSwipeRow(ip);
    if (!configuration)
        fail("row " + ip.description() + " offers no swipe actions");
    settle();
    return configuration;
}

bool UIDriver::tapSwipeAction(const std::shared_ptr<UITableView>& table, std::size_t index)
{
    if (!table || !table->userTapSwipeAction(index))
        return fail("no open swipe action " + std::to_string(index));
    settle();
    return true;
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
    if (item.minY() < b.minY())
        target.y = item.minY();
    else if (item.maxY() > b.maxY())
        target.y = item.maxY() - b.height();
    if (item.minX() < b.minX())
        target.x = item.minX();
    else if (item.maxX() > b.maxX())
        target.x = item.maxX() - b.width();
    return target == b.origin || scrollTo(collection, target);
}

bool UIDriver::selectItem(const std::shared_ptr<UICollectionView>& collection, const IndexPath& ip)
{
    if (!scrollToItem(collection, ip))
        return false;
    std::string why;
    if (!reachable(collection->cellForItem(ip), why))
        return fail("cannot select item " + ip.description() + ": " + why);
    if (!collection->userSelectItem(ip))
        return fail("the collection view did not select item " + ip.description());
    settle();
    return true;
}

bool UIDriver::swipePage(const std::shared_ptr<UICollectionView>& collection, bool forward)
{
    if (!collection)
        return fail("no collection view");
    collection->layoutIfNeeded();
    const bool horizontal = collection->collectionViewLayout()->scrollDirection
        == UICollectionViewFlowLayout::ScrollDirection::horizontal;
    CGRect b = collection->bounds();
    double page = horizontal ? b.width() : b.height();
    if (page <= 0)
        return fail("the collection view has no size");
    double current = horizontal ? b.minX() : b.minY();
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
    auto drag = ContainerDrag::begin(*w, from, { from.x + dx / length * 8, from.y + dy / length * 8 });
    if (!drag)
        return fail("the drag is taken by no container (gesture off, nothing to go back to or close, or not "
                    "on show)");
    constexpr int framesPerLeg = 12;
    CGPoint at = from;
    for (CGPoint to : through) {
        for (int i = 1; i <= framesPerLeg; ++i) {
            RunLoop::main()->advance(seconds / framesPerLeg);
            drag->move({ at.x + (to.x - at.x) * i / framesPerLeg, at.y + (to.y - at.y) * i / framesPerLeg });
        }
        at = to;
    }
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
    auto point = [&](double x) { return nav->convertPointToView({ x, b.midY() }, window().get()); };
    std::vector<CGPoint> through { point(b.width() * 0.7) };
    if (!complete)
        through = { point(b.width() * 0.6), point(b.width() * 0.2) };
    if (!dragThroughContainer(point(4), through, 0.25))
        return false;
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
    CGPoint start = sheet->convertPointToView({ b.midX(), b.minY() + 8 }, w.get());
    std::string why;
    if (!reachablePoint(sheet, { b.midX(), b.minY() + 8 }, why))
        return fail("cannot pull the sheet: " + why);
    const double distance = complete ? b.height() / 2 : b.height() * ContainerDrag::sheetDismissFraction / 3;
    if (!dragThroughContainer(start, { { start.x, start.y + distance } }, 0.4))
        return false;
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
    if (!tabs->isTabBarOnScreen())
        return fail("cannot select a tab: the tab bar is hidden");
    std::string why;
    if (!reachable(tabs->tabBar(), why))
        return fail("cannot select a tab: " + why);
    tabs->userSelectTab(index);
    settle();
    return true;
}

} // namespace platform
