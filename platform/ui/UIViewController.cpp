/*
 * Implements a view controller's lazy view loading, parent and child containment, tab bar item and
 * appearance state. view() and beginAppearanceTransition load the view on demand through
 * loadViewIfNeeded, which calls the overridable loadView and then viewDidLoad. Containment keeps
 * strong child pointers in children_ and a weak parent_, so ancestor searches walk upward through
 * parent(). Appearance changes are a begin call and then an end call, each forwarded to
 * childrenForAppearance() after the controller's own callback; topmostVisibleController walks
 * downward through presentations and visibleChild().
 */
#include "platform/ui/UIViewController.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITabBarItem.h"

#include <algorithm>

namespace platform {

UIViewController::UIViewController() = default;
UIViewController::~UIViewController() = default;

std::shared_ptr<UIView> UIViewController::view()
{
    loadViewIfNeeded();
    return view_;
}

void UIViewController::loadViewIfNeeded()
{
    // loadingView_ stops re-entry: if a loadView override reads view() before it sets one, the
    // call returns null instead of recursing.
    if (view_ || loadingView_)
        return;
    loadingView_ = true;
    loadView();
    // A loadView override that sets no view still gets a screen-sized one, so viewDidLoad has a
    // view to work with.
    if (!view_)
        setView(std::make_shared<UIView>(UIScreen::main().bounds()));
    loadingView_ = false;
    // viewDidLoad runs after loadingView_ is cleared, so view() inside it returns the loaded view.
    viewDidLoad();
}

void UIViewController::setView(std::shared_ptr<UIView> view)
{
    // The outgoing view's owner link is cleared so it no longer names this controller.
    if (view_)
        view_->setOwningViewController(nullptr);
    view_ = std::move(view);
    // The owner pointer comes from sharedAs, which relies on the controller being held by a
    // shared_ptr, as the class comment requires.
    if (view_)
        view_->setOwningViewController(sharedAs<UIViewController>());
}

void UIViewController::loadView()
{
    // A storyboard scene view is used only once: it moves into view_ and is cleared, so a later
    // loadView makes a plain white view.
    if (sceneView_) {
        setView(std::move(sceneView_));
        sceneView_.reset();
        return;
    }
    auto plain = std::make_shared<UIView>(UIScreen::main().bounds());
    plain->setBackgroundColor(UIColor::white());
    setView(plain);
}

void UIViewController::setTitle(std::optional<std::string> title)
{
    // The tab bar item mirrors the title; because tabBarItem() creates the item on first use,
    // setting a title also creates it.
    title_ = title;
    tabBarItem()->setTitle(std::move(title));
}

// Containment -------------------------------------------------------------------------------------------

void UIViewController::addChild(const std::shared_ptr<UIViewController>& child)
{
    // Null and self are ignored, and re-adding a current child does nothing, so a child is never
    // listed twice.
    if (!child || child.get() == this)
        return;
    if (child->parent().get() == this)
        return;
    // A child that moves between parents leaves the old one first, which also runs its
    // didMoveToParent(nullptr).
    child->removeFromParent();
    auto self = sharedAs<UIViewController>();
    child->willMoveToParent(self);
    children_.push_back(child);
    child->parent_ = self;
    child->didMoveToParent(self);
}

void UIViewController::removeFromParent()
{
    auto p = parent();
    if (!p)
        return;
    // Holds a strong reference, because erasing this controller from the parent's list may drop
    // its last owner mid-call.
    auto keepAlive = sharedAs<UIViewController>();
    std::erase(p->children_, keepAlive);
    parent_.reset();
    didMoveToParent(nullptr);
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const
{
    // The nearest navigation controller ancestor wins, not the outermost one.
    for (auto p = parent(); p; p = p->parent())
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(p))
            return nav;
    return nullptr;
}

std::shared_ptr<UITabBarController> UIViewController::tabBarController() const
{
    for (auto p = parent(); p; p = p->parent())
        if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(p))
            return tabs;
    return nullptr;
}

std::shared_ptr<UITabBarItem> UIViewController::tabBarItem()
{
    // The item is created lazily and seeded with the current title, so a title set earlier carries
    // over.
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<UITabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

void UIViewController::setTabBarItem(std::shared_ptr<UITabBarItem> item)
{
    tabBarItem_ = std::move(item);
    // Only a direct tab bar controller parent is refreshed; a deeper ancestor is not told.
    if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(parent()))
        tabs->refreshTabBarItems();
}

// Status bar --------------------------------------------------------------------------------------------

void UIViewController::setNeedsStatusBarAppearanceUpdate() { UIApplication::shared().updateStatusBarAppearance(); }

// Appearance --------------------------------------------------------------------------------------------

void UIViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // A second begin in the same direction is ignored, and its children are skipped too, so
        // viewWillAppear is not repeated.
        if (appearance_ == Appearance::appeared || appearance_ == Appearance::appearing)
            return;
        appearance_ = Appearance::appearing;
        appearanceAnimated_ = animated;
        // The view is loaded before viewWillAppear so overrides can use it; disappearing never
        // loads it.
        loadViewIfNeeded();
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::disappeared || appearance_ == Appearance::disappearing)
            return;
        appearance_ = Appearance::disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (auto& child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition()
{
    // Held because a did-callback may remove this controller from whatever owns it.
    auto keepAlive = sharedAs<UIViewController>();
    // An end with no transition under way changes no state here but is still passed to the
    // children.
    if (appearance_ == Appearance::appearing) {
        appearance_ = Appearance::appeared;
        // Reports the animated flag that the matching begin stored.
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::disappearing) {
        appearance_ = Appearance::disappeared;
        viewDidDisappear(appearanceAnimated_);
    }
    for (auto& child : childrenForAppearance())
        child->endAppearanceTransition();
}

std::shared_ptr<UIViewControllerTransitionCoordinator> UIViewController::transitionCoordinator() const
{
    // A plain controller defers to its parent; with no parent there is no coordinator.
    auto p = parent();
    return p ? p->transitionCoordinator() : nullptr;
}

std::shared_ptr<UIViewController> UIViewController::rootAncestor()
{
    auto current = sharedAs<UIViewController>();
    while (auto p = current->parent())
        current = p;
    return current;
}

std::shared_ptr<UIViewController> UIViewController::topmostVisibleController()
{
    auto current = sharedAs<UIViewController>();
    for (;;) {
        // A presented controller that is being dismissed is skipped, so during a dismissal the
        // presenter side counts as topmost.
        if (current->presented_ && !current->presented_->beingDismissed_) {
            current = current->presented_;
            continue;
        }
        // The loop stops at a controller that neither presents anything nor reports a visible
        // child.
        if (auto child = current->visibleChild()) {
            current = child;
            continue;
        }
        return current;
    }
}

UIModalPresentationStyle UIViewController::effectivePresentationStyle() const
{
    // automatic maps to pageSheet; every other style stands as set.
    return modalStyle_ == UIModalPresentationStyle::automatic ? UIModalPresentationStyle::pageSheet : modalStyle_;
}

} // namespace platform
