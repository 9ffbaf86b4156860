#include "screens/post/VideoDetailVC.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(VideoDetailVC, BaseVC) { }
