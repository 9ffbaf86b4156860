#include "uikit/UIKitClasses.h"

#include "platform/ui/ClassRegistry.h"

void linkUIKitClasses()
{
    QV_LINK_CLASS(KDPopupView);
    QV_LINK_CLASS(KDPopupViewController);
}
