#include "app/AppClasses.h"

#include "platform/ui/ClassRegistry.h"
#include "uikit/UIKitClasses.h"

void linkAppClasses()
{
    linkUIKitClasses();
    QV_LINK_CLASS(AppDelegate);
    QV_LINK_CLASS(SplashVC);
    QV_LINK_CLASS(BaseVC);
    QV_LINK_CLASS(ZPTabBarController);
    QV_LINK_CLASS(ZPNavigationController);
    QV_LINK_CLASS(TabViewController);
    QV_LINK_CLASS(FindVC);
    QV_LINK_CLASS(CollectionsVC);
    QV_LINK_CLASS(HistoryVC);
}
