#include "app/AppDelegate.h"

#include "app/LeftoverCleanup.h"
#include "data/LocalStorage.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIWindow.h"

QV_REGISTER_CLASS(AppDelegate, UIResponder) { }

bool AppDelegate::applicationDidFinishLaunchingWithOptions(platform::UIApplication&, const LaunchOptions&)
{
    removeLeftoversOfEndedRuns();
    // A large saved-posts history is parsed while the launch runs, not when the History tab first asks.
    warmStoredLists();
    return true;
}

void AppDelegate::applicationDidBecomeActive(platform::UIApplication&)
{
    platform::NotificationCenter::defaultCenter().post("BecomeAppActive");
}
