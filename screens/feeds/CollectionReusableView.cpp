/*
 * Registers the feed footer view class and binds its spinner outlet by name.
 */
#include "screens/feeds/CollectionReusableView.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(CollectionReusableView, UICollectionReusableView)
{
    c.outlet("activityIndicatorr", &CollectionReusableView::activityIndicatorr);
}
