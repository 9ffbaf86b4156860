/*
 * Lays a three-colour Display P3 gradient on a button through the shared gradient helper, with
 * stops at start, middle and end.
 */
#include "screens/post/SaveButtonGradient.h"

#include "platform/ui/UIColor.h"
#include "uikit/UIViewGradient.h"

void applySaveButtonGradient(platform::UIView& button)
{
    using platform::UIColor;
    applyGradient(button,
        { UIColor::displayP3(112 / 255.0, 68 / 255.0, 199 / 255.0),
            UIColor::displayP3(214 / 255.0, 18 / 255.0, 137 / 255.0), UIColor::displayP3(1.0, 112 / 255.0, 0.0) },
        std::vector<double> { 0.0, 0.5, 1.0 });
}
