/*
 * Drives the app's launch for the launch tests. launch hands a fresh AppDelegate to the shared
 * UIApplication and records the launch screen. The query helpers read the window's root controller
 * to tell the launch screen, the tab frame and the launch popup apart. window, splash and
 * showsTabFrame go through delegate, so they return null or false until launch has run. The
 * destructor resets the shared application and drains the loop, so no state or queued work reaches
 * the next test.
 */
#include "tests/app/LaunchFixture.h"

#include "app/AppClasses.h"
#include "app/ZPTabBarController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/SettledWait.h"

using namespace platform;

LaunchFixture::LaunchFixture() { linkAppClasses(); }

LaunchFixture::~LaunchFixture()
{
    // Reset comes first, so the loop then runs whatever the reset queued, inside this test.
    UIApplication::shared().reset();
    env.loop.runUntilIdle();
}

void LaunchFixture::launch()
{
    delegate = std::make_shared<AppDelegate>();
    ASSERT_TRUE(UIApplication::shared().launch(delegate));
    // Taken while the root is still the SplashVC; splash() returns null once the tab frame has
    // replaced it.
    launchScreen = splash();
    ASSERT_TRUE(launchScreen);
}

bool LaunchFixture::runUntilLaunchSettles()
{
    return env.loop.runUntil([this] {
        auto popup = launchPopup();
        // The popup counts only at alpha exactly 1.0, so a popup still fading in does not end the
        // wait.
        return showsTabFrame() || (popup && popup->alpha() == 1.0);
    }) && waitUntilSettled(env);
}

std::shared_ptr<UIWindow> LaunchFixture::window() const { return delegate ? delegate->window() : nullptr; }

std::shared_ptr<SplashVC> LaunchFixture::splash() const
{
    auto w = window();
    return w ? std::dynamic_pointer_cast<SplashVC>(w->rootViewController()) : nullptr;
}

bool LaunchFixture::showsTabFrame() const
{
    auto w = window();
    return w && std::dynamic_pointer_cast<ZPTabBarController>(w->rootViewController());
}

std::shared_ptr<KDPopupView> LaunchFixture::launchPopup() const
{
    auto screen = launchScreen;
    // The popup lives in the launch screen's view, so an unloaded view means no popup rather than
    // a view being created just to ask.
    if (!screen || !screen->isViewLoaded())
        return nullptr;
    return std::dynamic_pointer_cast<KDPopupView>(screen->view()->viewWithTag(KDPopupView::popupTag));
}

std::vector<std::string> LaunchFixture::buttonTitles(KDPopupView& popup)
{
    std::vector<std::string> titles;
    // The stack view is a weak reference locked here; a button without a title is listed as "".
    for (auto& view : popup.buttonStackView.lock()->arrangedSubviews())
        if (auto button = std::dynamic_pointer_cast<UIButton>(view))
            titles.push_back(button->currentTitle().value_or(""));
    return titles;
}

void LaunchFixture::tapPopupButton(const std::string& title)
{
    UIDriver driver(window());
    ASSERT_TRUE(driver.tapButton(title)) << driver.lastError();
    env.loop.advance(0.1);
}

std::size_t LaunchFixture::statusRequests(devbackend::DevBackend& backend) const
{
    // Counts every status request this backend recorded since the fixture was built, including
    // failed ones.
    return backend.requests(devbackend::Endpoint::status).size();
}
