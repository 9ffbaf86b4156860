/*
 * Registers the grid cell class and binds its two image outlets by name.
 */
#include "screens/feeds/VideoCVC.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(VideoCVC, UICollectionViewCell)
{
    c.outlet("imgView", &VideoCVC::imgView).outlet("imgCarousel", &VideoCVC::imgCarousel);
}
