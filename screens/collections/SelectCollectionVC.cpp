#include "screens/collections/SelectCollectionVC.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(SelectCollectionVC, UIViewController) { }
