#include "screens/collections/CollectionsVC.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(CollectionsVC, BaseVC) { }
