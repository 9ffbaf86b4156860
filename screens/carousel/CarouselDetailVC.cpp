#include "screens/carousel/CarouselDetailVC.h"

#include "platform/ui/ClassRegistry.h"

QV_REGISTER_CLASS(CarouselDetailVC, BaseVC) { }
