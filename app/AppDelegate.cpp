#include "app/AppDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIWindow.h"

QV_REGISTER_CLASS(AppDelegate, UIResponder) { }

bool AppDelegate::applicationDidFinishLaunchingWithOptions(platform::UIApplication&, const LaunchOptions&)
{
    return true;
}

void AppDelegate::applicationDidBecomeActive(platform::UIApplication&)
{
    platform::NotificationCenter::defaultCenter().post("BecomeAppActive");
}
