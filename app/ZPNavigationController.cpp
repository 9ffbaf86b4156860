/*
 * Loads with its bar hidden, without animation, and makes the platform read its status-bar style
 * again.
 */
#include "app/ZPNavigationController.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(ZPNavigationController, UINavigationController) { }

void ZPNavigationController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    setNavigationBarHidden(true, false);
    setNeedsStatusBarAppearanceUpdate();
}
