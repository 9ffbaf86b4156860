/*
 * Runs the app's life: UIApplicationMain makes the delegate from the class registry, starts any
 * registered front end, launches the initial storyboard scene into a key window and runs the main
 * loop, then tears the state down and saves user defaults. The shared application holds the
 * delegate, owns the windows strongly while pointing at the key one weakly, and moves through
 * inactive, active and background, telling the delegate at each step.
 */
#include "platform/ui/UIApplication.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLOpening.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIApplicationFrontEnd.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <iostream>

namespace platform {

UIApplication& UIApplication::shared()
{
    // A function-local static built on first use, one per process; reset clears it between tests
    // instead of a new one being made.
    static UIApplication application;
    return application;
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const { return keyWindow_.lock(); }

void UIApplication::setKeyWindow(const std::shared_ptr<UIWindow>& window)
{
    // Null is ignored; a window is listed once however often it becomes key, and windows_ keeps it
    // alive for the weak key pointer.
    if (!window)
        return;
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end())
        windows_.push_back(window);
    keyWindow_ = window;
}

bool UIApplication::launch(std::shared_ptr<UIApplicationDelegate> delegate, const std::string& storyboardName)
{
    delegate_ = std::move(delegate);
    std::string name = storyboardName;
    // An empty name means the Info entry, and without that entry the storyboard named Main.
    if (name.empty())
        name = Bundle::main().infoString("UIMainStoryboardFile").value_or("Main");
    auto storyboard = UIStoryboard::load(name);
    if (!storyboard) {
        std::cerr << storyboard.error() << '\n';
        return false;
    }
    auto initial = storyboard.value()->instantiateInitialViewController();
    if (!initial) {
        std::cerr << initial.error() << '\n';
        return false;
    }
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(initial.value());
    // The delegate gets the window before it hears the launch finished, so its launch code can
    // reach the window; a false answer leaves the window unshown and the launch failed.
    if (delegate_)
        delegate_->setWindow(window);
    if (delegate_ && !delegate_->applicationDidFinishLaunchingWithOptions(*this, {}))
        return false;
    window->makeKeyAndVisible();
    // Activation waits for the run loop's first turn, so the delegate hears didBecomeActive only
    // once the loop runs, never during launch.
    RunLoop::main()->post([] { UIApplication::shared().becomeActive(); });
    return true;
}

void UIApplication::becomeActive()
{
    // Repeated calls tell the delegate nothing; resignActive likewise acts only when active.
    if (state_ == State::active)
        return;
    state_ = State::active;
    if (auto d = delegate_)
        d->applicationDidBecomeActive(*this);
}

void UIApplication::resignActive()
{
    if (state_ != State::active)
        return;
    state_ = State::inactive;
    if (auto d = delegate_)
        d->applicationWillResignActive(*this);
}

void UIApplication::enterBackground()
{
    // Leaving passes through inactive: from active the delegate hears willResign then
    // didEnterBackground; from inactive only the second; when already in background, nothing.
    resignActive();
    if (state_ == State::background)
        return;
    state_ = State::background;
    if (auto d = delegate_)
        d->applicationDidEnterBackground(*this);
}

void UIApplication::updateStatusBarAppearance()
{
    auto window = keyWindow();
    auto controller = window ? window->rootViewController() : nullptr;
    if (!controller)
        return;
    // Full-screen presentations take over the status bar; sheets and overlays leave it to what is below.
    for (auto p = controller->presentedViewController(); p; p = p->presentedViewController())
        if (p->effectivePresentationStyle() == UIModalPresentationStyle::fullScreen)
            controller = p;
    // Then containers hand the question down to the child they name, as deep as the chain goes.
    while (auto child = controller->childForStatusBarStyle())
        controller = child;
    statusBarStyle_ = controller->preferredStatusBarStyle();
}

bool UIApplication::canOpenURL(const URL& url) const { return urlOpeningService()->canOpenURL(url.absoluteString()); }

void UIApplication::openURL(const URL& url, const std::map<std::string, std::string>&, OpenCompletion completion)
{
    auto loop = RunLoop::main();
    // The completion is posted to the main loop captured at the call, whatever the service's
    // answer comes through; nothing is posted when no completion was given.
    urlOpeningService()->open(url.absoluteString(), [loop, completion = std::move(completion)](bool ok) {
        if (completion)
            loop->post([completion, ok] { completion(ok); });
    });
}

void UIApplication::reset()
{
    delegate_.reset();
    windows_.clear();
    keyWindow_.reset();
    state_ = State::inactive;
    idleTimerDisabled_ = false;
    statusBarHidden_ = false;
    statusBarStyle_ = UIStatusBarStyle::defaultStyle;
}

int UIApplicationMain(int, char**, const std::string& principalClassName, const std::string& delegateClassName)
{
    // Another principal class only gets a warning; the standard application runs anyway.
    if (!principalClassName.empty() && principalClassName != "UIApplication")
        std::cerr << "only the standard application class is supported, not " << principalClassName << '\n';
    auto object = ClassRegistry::shared().make(delegateClassName);
    // Null when the name is unregistered or names a class that is no delegate; either way the exit
    // code is 1.
    auto delegate = std::dynamic_pointer_cast<UIApplicationDelegate>(object);
    if (!delegate) {
        std::cerr << "no application delegate class named " << delegateClassName << '\n';
        return 1;
    }
    auto loop = RunLoop::main();
    auto frontEnd = UIApplicationFrontEnd::registered();
    // Without a registered front end the app runs headless and start, show and finish are skipped.
    if (frontEnd) {
        std::string error;
        if (!frontEnd->start(error)) {
            std::cerr << error << '\n';
            return 1;
        }
    }
    bool launched = UIApplication::shared().launch(delegate);
    // The loop runs only after a successful launch; finish is called either way once start
    // succeeded.
    if (launched) {
        if (frontEnd)
            frontEnd->show(UIApplication::shared().keyWindow());
        loop->run();
    }
    if (frontEnd)
        frontEnd->finish();
    // The screens go while everything they may touch on their way out (notification centre, image loads,
    // pasteboard) still exists, not at some point of the statics' destruction after main.
    UIApplication::shared().reset();
    // However the run ended (the last window closed, a signal, the app's own stop), no value set is lost.
    UserDefaults::standardUserDefaults().synchronize();
    return launched ? 0 : 1;
}

} // namespace platform
