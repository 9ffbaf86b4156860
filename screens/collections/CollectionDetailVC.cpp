#include "screens/collections/CollectionDetailVC.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(CollectionDetailVC, BaseVC) { }
