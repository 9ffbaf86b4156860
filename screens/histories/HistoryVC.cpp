#include "screens/histories/HistoryVC.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(HistoryVC, BaseVC) { }
