#include "screens/histories/UserHistoryVC.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(UserHistoryVC, BaseVC) { }
