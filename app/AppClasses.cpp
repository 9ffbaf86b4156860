/*
 * Calls linkUIKitClasses and then QV_LINK_CLASS once for each of the app's delegate, screen, cell
 * and view classes, so that one call at start covers the kit's classes and the app's own.
 */
#include "app/AppClasses.h"

#include "platform/ui/ClassRegistry.h"
#include "uikit/UIKitClasses.h"

void linkAppClasses()
{
    // The kit's classes are linked first, before any of the app's.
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
    QV_LINK_CLASS(UserHistoryVC);
    QV_LINK_CLASS(ProfileVC);
    QV_LINK_CLASS(VideoDetailVC);
    QV_LINK_CLASS(CarouselDetailVC);
    QV_LINK_CLASS(SelectCollectionVC);
    QV_LINK_CLASS(CollectionDetailVC);
    QV_LINK_CLASS(CollectionTBC);
    QV_LINK_CLASS(VideoCVC);
    QV_LINK_CLASS(PostDetailCell);
    QV_LINK_CLASS(CollectionReusableView);
}
