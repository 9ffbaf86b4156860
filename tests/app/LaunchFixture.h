#pragma once

#include "app/AppDelegate.h"
#include "app/SplashVC.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/FakeNetwork.h"
#include "tests/support/RecordingURLOpener.h"
#include "uikit/KDPopupView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The app launched as main() launches it (the main storyboard, AppDelegate), against two stand-in backends
// as primary and secondary, with the network and the URL opener faked at the platform's edge.
class LaunchFixture : public testing::Test {
protected:
    LaunchFixture();
    ~LaunchFixture() override;

    void launch();
    // Runs the loop until the tab frame is the window's root or a launch popup has scaled in, then until the
    // road has settled (see waitUntilSettled), so the requests counted next are all the launch sends.
    bool runUntilLaunchSettles();
    std::shared_ptr<platform::UIWindow> window() const;
    std::shared_ptr<SplashVC> splash() const;
    bool showsTabFrame() const;
    // The launch popup on the launch screen (also after it was replaced), null when none is shown.
    std::shared_ptr<KDPopupView> launchPopup() const;
    static std::vector<std::string> buttonTitles(KDPopupView& popup);
    // Taps a popup button the way a person does and lets the popup close and its action run.
    void tapPopupButton(const std::string& title);
    std::size_t statusRequests(devbackend::DevBackend& backend) const;

    BackendEnvironment env;
    FakeNetwork network;
    RecordingURLOpener opener;
    std::shared_ptr<AppDelegate> delegate;
    // The launch screen as it was made, kept after the tab frame replaced it.
    std::shared_ptr<SplashVC> launchScreen;
};
