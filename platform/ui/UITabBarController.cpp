/*
 * Shows one child controller at a time, with its view filling the container and the tab bar kept
 * just above it. selected_ is an index into tabs_; when tabs_ is empty it points at no controller.
 * Changing the controllers or the selection brackets the view swap with begin and end appearance
 * transitions, but only while this controller has appeared. installSelectedView then places the
 * view, and refreshTabBarItems copies the items. Where the tab bar sits depends on whether the
 * selected tab's navigation stack holds a pushed screen that hides it.
 */
#include "platform/ui/UITabBarController.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"

#include <algorithm>

namespace platform {

std::shared_ptr<UITabBar> UITabBarController::tabBar()
{
    // Made on first use, so the bar and its items can be set up before the view loads.
    if (!tabBar_)
        tabBar_ = std::make_shared<UITabBar>();
    return tabBar_;
}

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const
{
    // The check gives null when tabs_ is empty and selected_ is 0.
    return selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
}

void UITabBarController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool)
{
    // Null controllers are dropped so later code can use every tab without checking.
    std::erase(controllers, nullptr);
    const bool visible = appearance() == Appearance::appeared;
    auto old = selectedViewController();
    auto oldTabs = std::move(tabs_);
    tabs_ = std::move(controllers);
    // The old index is kept if still valid, else clamped: selected_ 4 with three new tabs becomes
    // 2; no tabs gives 0.
    selected_ = tabs_.empty() ? 0 : std::min(selected_, tabs_.size() - 1);
    auto now = selectedViewController();
    for (auto& c : tabs_)
        addChild(c);
    // Compares pointers: if the same controller sits at the kept index, no appearance transition
    // runs.
    const bool changes = old != now;
    // Begin transitions run before the view swap and end transitions after it, so the callbacks
    // bracket the change.
    if (visible && changes) {
        if (old)
            old->beginAppearanceTransition(false, false);
        if (now)
            now->beginAppearanceTransition(true, false);
    }
    // Only a loaded view is taken out of the container.
    if (changes && old && old->isViewLoaded())
        old->view()->removeFromSuperview();
    installSelectedView();
    if (visible && changes) {
        if (old)
            old->endAppearanceTransition();
        if (now)
            now->endAppearanceTransition();
    }
    // Controllers not kept in the new list are detached after the transitions have ended.
    for (auto& c : oldTabs)
        if (std::find(tabs_.begin(), tabs_.end(), c) == tabs_.end())
            c->removeFromParent();
    refreshTabBarItems();
}

void UITabBarController::setSelectedIndex(std::size_t index)
{
    // After this check tabs_ is non-empty and both indices are in range, so old and now are
    // non-null below.
    if (index >= tabs_.size() || index == selected_)
        return;
    const bool visible = appearance() == Appearance::appeared;
    auto old = selectedViewController();
    selected_ = index;
    auto now = selectedViewController();
    if (visible) {
        old->beginAppearanceTransition(false, false);
        now->beginAppearanceTransition(true, false);
    }
    if (old->isViewLoaded())
        old->view()->removeFromSuperview();
    installSelectedView();
    if (visible) {
        old->endAppearanceTransition();
        now->endAppearanceTransition();
    }
    refreshTabBarItems();
    // The status bar follows the selected child, as childForStatusBarStyle returns it.
    UIApplication::shared().updateStatusBarAppearance();
}

void UITabBarController::setSelectedViewController(const std::shared_ptr<UIViewController>& controller)
{
    // A controller that is not one of the tabs is ignored.
    auto it = std::find(tabs_.begin(), tabs_.end(), controller);
    if (it != tabs_.end())
        setSelectedIndex(static_cast<std::size_t>(it - tabs_.begin()));
}

void UITabBarController::userSelectTab(std::size_t index)
{
    if (index >= tabs_.size())
        return;
    // A tap on another tab selects it; a tap on the selected tab pops its navigation stack to the
    // root, if it has one.
    if (index != selected_) {
        setSelectedIndex(index);
        return;
    }
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(selectedViewController()))
        navigation->popToRootViewController(true);
}

bool UITabBarController::isTabBarOnScreen()
{
    if (tabBar()->isHidden())
        return false;
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(selectedViewController())) {
        const auto& stack = nav->viewControllers();
        // Starts at 1: only pushed controllers can hide the bar, never the stack's root.
        for (std::size_t i = 1; i < stack.size(); ++i)
            if (stack[i]->hidesBottomBarWhenPushed())
                return false;
    }
    return true;
}

void UITabBarController::updateTabBarPlacement()
{
    // Before the view exists there is nothing to place; loadView reaches this through
    // installSelectedView.
    if (!isViewLoaded())
        return;
    auto bar = tabBar();
    bool hiddenByStack = false;
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(selectedViewController())) {
        const auto& stack = nav->viewControllers();
        for (std::size_t i = 1; i < stack.size() && !hiddenByStack; ++i)
            hiddenByStack = stack[i]->hidesBottomBarWhenPushed();
    }
    if (hiddenByStack) {
        bar->removeFromSuperview();
        return;
    }
    // Already in the container: left where it is, keeping its place among the subviews.
    if (bar->superview() == view())
        return;
    // Just above the selected screen, under what was put over the whole frame (popups, the promotion).
    const auto& subviews = view()->subviews();
    auto shown = selectedViewController();
    // With subviews [selected view, popup] the bar goes to index 1, giving [selected view, bar,
    // popup]; if the selected view is not found, the bar goes on top.
    auto at = std::find(subviews.begin(), subviews.end(), shown && shown->isViewLoaded() ? shown->view() : nullptr);
    if (at == subviews.end())
        view()->addSubview(bar);
    else
        view()->insertSubview(bar, static_cast<std::size_t>(at - subviews.begin()) + 1);
}

void UITabBarController::refreshTabBarItems()
{
    std::vector<std::shared_ptr<UITabBarItem>> items;
    for (auto& c : tabs_)
        items.push_back(c->tabBarItem());
    tabBar()->setItems(items);
    // With no tabs the tab bar gets no selected item.
    tabBar()->setSelectedItem(selected_ < items.size() ? items[selected_] : nullptr);
}

void UITabBarController::installSelectedView()
{
    auto now = selectedViewController();
    // Nothing to install before the view loads or when no tab is selected.
    if (!isViewLoaded() || !now)
        return;
    auto v = now->view();
    // The selected view fills the whole container; the tab bar lies over its bottom.
    v->setFrame(view()->bounds());
    v->setAutoresizingMask(UIViewAutoresizing::widthAndHeight());
    if (v->superview() != view()) {
        // Inserting below the bar keeps the bar visible over the newly shown screen.
        if (tabBar()->superview() == view())
            view()->insertSubviewBelow(v, tabBar());
        else
            view()->addSubview(v);
    }
    // The new tab may have a different stack, so the bar's placement is worked out again.
    updateTabBarPlacement();
}

void UITabBarController::loadView()
{
    // The bar is added before the selected view, so installSelectedView puts that view below it.
    auto container = std::make_shared<UIView>(UIScreen::main().bounds());
    setView(container);
    container->addSubview(tabBar());
    installSelectedView();
}

void UITabBarController::viewDidLayoutSubviews()
{
    CGRect b = view()->bounds();
    // The bar is pinned to the bottom at a fixed height: bounds of 390 by 844 put it at y 761, 83
    // high.
    tabBar()->setFrame({ 0, b.height() - UITabBar::height, b.width(), UITabBar::height });
    if (auto now = selectedViewController(); now && now->isViewLoaded())
        now->view()->setFrame({ 0, 0, b.width(), b.height() });
}

std::vector<std::shared_ptr<UIViewController>> UITabBarController::childrenForAppearance() const
{
    // Only the selected child has appearance callbacks forwarded to it.
    if (auto now = selectedViewController())
        return { now };
    return {};
}

} // namespace platform
