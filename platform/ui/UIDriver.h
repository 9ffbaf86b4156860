#pragma once

#include "platform/ui/CGGeometry.h"
#include "platform/ui/IndexPath.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class NSObject;
class UIAlertController;
class UIButton;
class UICollectionView;
class UINavigationController;
class UIScrollView;
class UITabBarController;
class UITableView;
class UITextField;
class UIView;
class UIViewController;
class UIWindow;
struct UISwipeActionsConfiguration;

// Drives the headless UI the way a person would: it finds views as a person sees them (topmost first),
// taps only what a touch would reach (a covered, hidden or disabled control fails the tap), types through
// the keyboard entry points, scrolls through every position in between, and lets the run loop handle what
// each action queued. Failing actions return false and leave the reason, with a dump of the window, in
// lastError(). Time moves only through advance() and runUntil().
class UIDriver {
public:
    enum class Visibility { shown, any };

    // Drives the given window, or the application's key window when none is given.
    explicit UIDriver(std::shared_ptr<UIWindow> window = nullptr);
    // A new key window showing `root`, for tests of one screen or container.
    static UIDriver showing(const std::shared_ptr<UIViewController>& root);

    std::shared_ptr<UIWindow> window() const;
    const std::string& lastError() const { return lastError_; }
    std::string dump() const;

    // Time.
    void settle();
    void advance(double seconds);
    bool runUntil(const std::function<bool()>& done, double realSeconds = 10.0);

    // Finding (topmost first).
    std::shared_ptr<UIView> view(const std::string& outletName, Visibility visibility = Visibility::shown) const;
    template <class T>
    std::shared_ptr<T> viewAs(const std::string& outletName, Visibility visibility = Visibility::shown) const
    {
        return std::dynamic_pointer_cast<T>(view(outletName, visibility));
    }
    // The view bound to `owner`'s outlet of that name, shown or not.
    std::shared_ptr<UIView> outlet(const NSObject& owner, const std::string& outletName) const;
    std::shared_ptr<UIView> viewWithText(const std::string& text, Visibility visibility = Visibility::shown) const;
    std::shared_ptr<UIView> viewWithTag(int tag, Visibility visibility = Visibility::any) const;
    std::shared_ptr<UIButton> button(const std::string& title) const;
    // A button without a title or outlet, found by the action it sends (an "add" button, say).
    std::shared_ptr<UIButton> buttonSending(const std::string& action) const;
    std::vector<std::shared_ptr<UIView>> views(
        const std::function<bool(const UIView&)>& matches, Visibility visibility) const;
    // The controller on show (following presentations and containers) and the alert on show, if any.
    std::shared_ptr<UIViewController> topController() const;
    std::shared_ptr<UIAlertController> alert() const;

    // Touch.
    // Taps the middle of the part of `view` that is drawn and takes touches; `what` names it in lastError().
    bool tap(const std::shared_ptr<UIView>& view, const std::string& what = "");
    bool tapButton(const std::string& title);
    bool tapAlertAction(const std::string& title);

    // Keyboard.
    bool type(const std::shared_ptr<UITextField>& field, const std::string& text);
    bool paste(const std::shared_ptr<UITextField>& field, const std::string& text);
    bool clear(const std::shared_ptr<UITextField>& field);
    bool pressReturn(const std::shared_ptr<UITextField>& field);
    // Escape, as the window's keyboard sends it: an alert's cancel action, else the editing field lets go.
    bool pressEscape();

    // Lists.
    bool scrollTo(const std::shared_ptr<UIScrollView>& scrollView, CGPoint offset);
    bool scrollToBottom(const std::shared_ptr<UIScrollView>& scrollView);
    bool scrollToRow(const std::shared_ptr<UITableView>& table, const IndexPath& indexPath);
    bool selectRow(const std::shared_ptr<UITableView>& table, const IndexPath& indexPath);
    std::shared_ptr<UISwipeActionsConfiguration> swipeRow(
        const std::shared_ptr<UITableView>& table, const IndexPath& indexPath);
    bool tapSwipeAction(const std::shared_ptr<UITableView>& table, std::size_t index);
    bool scrollToItem(const std::shared_ptr<UICollectionView>& collection, const IndexPath& indexPath);
    bool selectItem(const std::shared_ptr<UICollectionView>& collection, const IndexPath& indexPath);
    bool swipePage(const std::shared_ptr<UICollectionView>& collection, bool forward);

    // Containers. The back swipe and the pull on a sheet are drags through the window's own route
    // (ContainerDrag), a frame at a time on the run loop's clock, until the screens have settled: a
    // completed back swipe drags most of the width, a given-up one drags out and turns back; a full pull
    // drags the sheet half its height down, a short one a little, so it springs back.
    bool swipeBack(const std::shared_ptr<UINavigationController>& navigation, bool complete = true);
    bool swipeDownToDismiss(const std::shared_ptr<UIViewController>& presented, bool complete = true);
    // A tap on the tab's item; on the selected tab it takes the tab's navigation stack back to its root.
    bool selectTab(const std::shared_ptr<UITabBarController>& tabs, std::size_t index);
    // Drags from `from` through each of `through` in turn, `seconds` for each leg, and releases.
    bool dragThroughContainer(CGPoint from, const std::vector<CGPoint>& through, double seconds);

private:
    bool fail(const std::string& reason);
    // Where a finger lands on `view` (window coordinates): a point of the part of it that is drawn, inside
    // every ancestor and the window, that hit testing takes to it; absent (and why) when there is none.
    std::optional<CGPoint> touchPoint(
        const std::shared_ptr<UIView>& view, const std::string& what, std::string& why) const;
    // Taps at `point` through the platform's touch route.
    bool tapAt(CGPoint point, const std::string& what);

    std::shared_ptr<UIWindow> window_;
    std::string lastError_;
};

} // namespace platform
