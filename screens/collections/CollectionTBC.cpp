/*
 * Registers CollectionTBC as a table cell class and binds its picture and two label outlets by
 * name.
 */
#include "screens/collections/CollectionTBC.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(CollectionTBC, UITableViewCell)
{
    c.outlet("imgView", &CollectionTBC::imgView)
        .outlet("lblTitle", &CollectionTBC::lblTitle)
        .outlet("lblDescription", &CollectionTBC::lblDescription);
}
