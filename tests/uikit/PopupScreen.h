#pragma once

#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/TestLoop.h"
#include "uikit/KDPopupView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A key window showing one screen inside a navigation container, on a manual-clock loop: what the kit's
// popups are shown on.
class PopupScreen : public testing::Test {
protected:
    PopupScreen();
    ~PopupScreen() override;

    // The overlay popup on a view (the screen's root view by default), null when there is none.
    std::shared_ptr<KDPopupView> popupOn(const std::shared_ptr<platform::UIView>& view = nullptr);
    // The popup inside the presented popup screen, null when nothing is presented.
    std::shared_ptr<KDPopupView> presentedPopup();
    static std::vector<std::shared_ptr<platform::UIButton>> buttons(KDPopupView& popup);
    static std::shared_ptr<platform::UIButton> button(KDPopupView& popup, const std::string& title);
    // A person's tap through the UI driver: only a button that a touch reaches reacts.
    static void tap(const std::shared_ptr<platform::UIButton>& button);

    TestLoop loop;
    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<platform::UIViewController> screen;
    std::shared_ptr<platform::UINavigationController> navigation;
};
