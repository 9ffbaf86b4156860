#include "screens/feeds/ProfileVC.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(ProfileVC, BaseVC) { }
