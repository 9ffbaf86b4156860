/*
 * Builds the fixture every popup test runs on, along with the lookups the tests use to find popups
 * and their buttons. The constructor registers the kit's classes, roots a screen in a navigation
 * container on the key window and runs the loop until idle, so each test starts with the screen
 * shown. The destructor advances the clock and resets the application, so the next test starts
 * fresh. Popups are found by their tag, and buttons by casting the button stack's arranged
 * subviews.
 */
#include "tests/uikit/PopupScreen.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStackView.h"
#include "uikit/UIKitClasses.h"

using namespace platform;

PopupScreen::PopupScreen()
{
    // Registered before any view is made, so the kit's classes exist when the window and screen
    // are built.
    linkUIKitClasses();
    window = std::make_shared<UIWindow>(UIScreen::main().bounds());
    screen = std::make_shared<UIViewController>();
    navigation = UINavigationController::withRoot(screen);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Settles the window's first presentation, so tests begin with the screen on show.
    loop.runUntilIdle();
}

PopupScreen::~PopupScreen()
{
    // Lets running animations and transitions end on this test's clock.
    loop.advance(1);
    // The reset comes after the clock advance, so nothing still running reaches the next test's
    // application state.
    UIApplication::shared().reset();
}

std::shared_ptr<KDPopupView> PopupScreen::popupOn(const std::shared_ptr<UIView>& view)
{
    // A null view stands for the screen's own root view.
    auto root = view ? view : screen->view();
    return std::dynamic_pointer_cast<KDPopupView>(root->viewWithTag(KDPopupView::popupTag));
}

std::shared_ptr<KDPopupView> PopupScreen::presentedPopup()
{
    auto presented = screen->presentedViewController();
    return presented ? popupOn(presented->view()) : nullptr;
}

std::vector<std::shared_ptr<UIButton>> PopupScreen::buttons(KDPopupView& popup)
{
    std::vector<std::shared_ptr<UIButton>> found;
    // The cast skips the separators. A popup whose stack is gone gives an empty list.
    if (auto stack = popup.buttonStackView.lock())
        for (auto& view : stack->arrangedSubviews())
            if (auto b = std::dynamic_pointer_cast<UIButton>(view))
                found.push_back(b);
    return found;
}

std::shared_ptr<UIButton> PopupScreen::button(KDPopupView& popup, const std::string& title)
{
    for (auto& b : buttons(popup))
        if (b->currentTitle() == title)
            return b;
    // An unknown title records a non-fatal failure and returns null, which then fails the
    // assertion in tap.
    ADD_FAILURE() << "no button \"" << title << "\" on the popup";
    return nullptr;
}

void PopupScreen::tap(const std::shared_ptr<UIButton>& button)
{
    // In a void helper this ASSERT returns only from tap, not from the calling test.
    ASSERT_TRUE(button);
    UIDriver driver;
    EXPECT_TRUE(driver.tap(button)) << driver.lastError();
}
