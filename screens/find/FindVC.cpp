#include "screens/find/FindVC.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(FindVC, BaseVC) { }
