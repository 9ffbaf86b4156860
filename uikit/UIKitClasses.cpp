/*
 * Makes the popup classes known to the class registry and registers the view extensions.
 */
#include "uikit/UIKitClasses.h"

#include "platform/ui/ClassRegistry.h"
#include "uikit/UITextFieldMaxLength.h"
#include "uikit/UIViewBorder.h"

void linkUIKitClasses()
{
    QV_LINK_CLASS(KDPopupView);
    QV_LINK_CLASS(KDPopupViewController);
    QV_LINK_CLASS(KDPromoteView);
    // The static initialiser runs the registrations once, however often this is called, so no
    // property is added twice.
    static const bool extended = [] {
        registerViewBorderProperties();
        registerTextFieldMaxLength();
        return true;
    }();
    (void)extended;
}
