/*
 * When its view is about to appear, the popup screen shows the popup described by kdPopupData
 * through showPopupView; with no data it shows nothing.
 */
#include "uikit/KDPopupViewController.h"

#include "platform/ui/ClassRegistry.h"
#include "uikit/PopupPresentation.h"

QV_REGISTER_CLASS(KDPopupViewController, UIViewController) { }

void KDPopupViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    if (kdPopupData)
        showPopupView(*this, *kdPopupData, true, true);
}
