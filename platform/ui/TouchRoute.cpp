/*
 * Turns a tap at a window point into what the touched interface would do, and reports in a Tap
 * whether something took it, which text field gained focus, and otherwise why not. tapAt lays out,
 * hit-tests and hands over to deliver. deliver gives a row showing swipe actions the first claim,
 * then climbs from the pressed view through its superviews and stops at the first control, enabled
 * gesture recognizer, table or collection cell, or tab bar. escape cancels the topmost alert, or
 * else lets a popup card handle escape. tabItemCentre gives the point that hits a given tab.
 */
#include "platform/ui/TouchRoute.h"

#include "platform/ui/AlertQueue.h"

#include "platform/ui/UIAlertController.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <functional>

namespace platform::TouchRoute {

namespace {
Tap taken() { return Tap { true, nullptr, "" }; }
Tap refused(std::string why) { return Tap { false, nullptr, std::move(why) }; }

// The table (on show) whose row shows its swipe actions, if any.
std::shared_ptr<UITableView> swipedTable(const std::shared_ptr<UIView>& view)
{
    // Hidden subtrees are skipped; the search is depth-first, and the first table in subview order
    // with a swiped row wins.
    if (view->isHidden())
        return nullptr;
    if (auto table = std::dynamic_pointer_cast<UITableView>(view); table && table->swipedRow())
        return table;
    for (const auto& sub : view->subviews())
        if (auto found = swipedTable(sub))
            return found;
    return nullptr;
}

// While a row shows its actions, a tap either chooses the action under it or closes them.
bool tapSwipe(UIWindow& window, CGPoint point)
{
    auto table = swipedTable(window.sharedAs<UIView>());
    if (!table)
        return false;
    // In the table's coordinates, so the point compares with its action rects and bounds.
    const CGPoint local = window.convertPointToView(point, table.get());
    const auto& configuration = table->swipeConfiguration();
    // Without a configuration no action rect is tried and the tap only closes the actions.
    for (std::size_t i = 0; configuration && i < configuration->actions.size(); ++i)
        if (table->swipeActionRect(i).contains(local)) {
            table->userTapSwipeAction(i);
            return true;
        }
    // The actions close before the decision, so a tap outside the list both closes them and goes
    // on to deliver.
    table->userCloseSwipe();
    // Inside the list the tap only closes the actions; elsewhere (a tab, a button above) it goes on as well.
    return table->bounds().contains(local);
}

Tap tapTabBar(UIWindow& window, UITabBar& bar, CGPoint point)
{
    const auto& items = bar.items();
    // Climbs from the bar's superview to a view owned by a tab bar controller; a bar without items
    // is refused.
    for (auto up = bar.superview(); up && !items.empty(); up = up->superview())
        if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(up->owningViewController())) {
            const CGPoint local = window.convertPointToView(point, &bar);
            // Even split: on a bar 300 wide with 3 items, x = 250 gives 2.5, so item 2. The clamp
            // keeps x = 300 on item 2 and a negative x on item 0.
            const auto index = static_cast<std::size_t>(
                std::clamp(local.x / bar.bounds().width() * double(items.size()), 0.0, double(items.size() - 1)));
            // A bar can show more items than the controller has screens.
            if (index >= tabs->viewControllers().size())
                return refused("the tab bar has no screen for item " + std::to_string(index));
            tabs->userSelectTab(index);
            return taken();
        }
    return refused("the tab bar belongs to no tab bar controller");
}
} // namespace

Tap deliver(UIWindow& window, const std::shared_ptr<UIView>& pressed, CGPoint point)
{
    if (tapSwipe(window, point))
        return taken();
    // The nearest ancestor that handles taps wins; within one view, a control comes before its
    // recognizers.
    for (auto v = pressed; v; v = v->superview()) {
        if (auto control = std::dynamic_pointer_cast<UIControl>(v)) {
            // A disabled control ends the walk, so its ancestors never see the tap.
            if (!control->isEnabled())
                return refused("the control is disabled");
            // A text field gains focus instead of sending actions, and is returned so the caller
            // knows which one.
            if (auto field = std::dynamic_pointer_cast<UITextField>(control)) {
                field->becomeFirstResponder();
                return Tap { true, field, "" };
            }
            // Both events are sent, touch-up-inside first.
            control->sendActions(UIControlEvents::touchUpInside);
            control->sendActions(UIControlEvents::primaryActionTriggered);
            return taken();
        }
        // Only the view's first enabled recognizer fires, and recognize() is called whatever kind
        // it is.
        for (auto& recognizer : v->gestureRecognizers())
            if (recognizer->isEnabled()) {
                recognizer->recognize();
                return taken();
            }
        // Only a cell whose direct superview is the table counts; without an index path the walk
        // goes on upward.
        if (auto cell = std::dynamic_pointer_cast<UITableViewCell>(v))
            if (auto table = std::dynamic_pointer_cast<UITableView>(cell->superview()))
                if (auto ip = table->indexPathForCell(*cell))
                    return table->userSelectRow(*ip) ? taken() : refused("the table did not select the row");
        if (auto cell = std::dynamic_pointer_cast<UICollectionViewCell>(v))
            if (auto collection = std::dynamic_pointer_cast<UICollectionView>(cell->superview()))
                if (auto ip = collection->indexPathForCell(*cell))
                    return collection->userSelectItem(*ip) ? taken()
                                                           : refused("the collection view did not select the item");
        // The tab bar's answer is final, refused or not; the walk stops here.
        if (auto bar = std::dynamic_pointer_cast<UITabBar>(v))
            return tapTabBar(window, *bar, point);
    }
    return refused("nothing there handles a tap");
}

Tap tapAt(UIWindow& window, CGPoint point)
{
    // Layout first, so hit-testing uses current frames.
    window.layoutIfNeeded();
    auto hit = window.hitTest(point);
    if (!hit)
        return tapSwipe(window, point) ? taken() : refused("no view takes touches there");
    return deliver(window, hit, point);
}

bool escape(UIWindow& window)
{
    auto root = window.rootViewController();
    // Only an alert that is the topmost visible controller counts; one without a cancel action
    // falls through to the popup card.
    auto alert = std::dynamic_pointer_cast<UIAlertController>(root ? root->topmostVisibleController() : nullptr);
    if (auto cancel = alert ? alert->cancelAction() : nullptr)
        return alert->chooseAction(cancel);
    // A card of the app's own (a popup) closes as its cancel button would, when it has one.
    std::function<bool(UIView&)> escapeIn = [&](UIView& view) {
        if (view.isHidden())
            return false;
        // Depth-first over visible views; the first view that performs escape ends the search.
        if (view.accessibilityPerformEscape())
            return true;
        for (const auto& sub : view.subviews())
            if (escapeIn(*sub))
                return true;
        return false;
    };
    auto card = AlertQueue::of(window).cardOnShow();
    return card && escapeIn(*card);
}

CGPoint tabItemCentre(const UITabBar& bar, std::size_t index)
{
    const CGRect b = bar.bounds();
    // At least 1, so an empty bar divides by 1, not 0. For index 0 of 3 items on a bar 300 wide, x
    // is minX + 50.
    const double count = std::max<double>(1, double(bar.items().size()));
    return { b.minX() + (double(index) + 0.5) * b.width() / count, b.midY() };
}

} // namespace platform::TouchRoute
