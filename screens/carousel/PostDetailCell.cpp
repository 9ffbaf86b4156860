/*
 * Registers the photo-page cell so its image view and video badge outlets are bound by name.
 */
#include "screens/carousel/PostDetailCell.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"

QV_REGISTER_CLASS(PostDetailCell, UICollectionViewCell)
{
    c.outlet("imgView", &PostDetailCell::imgView).outlet("videoBadge", &PostDetailCell::videoBadge);
}
