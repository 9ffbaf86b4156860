#pragma once

namespace platform {
class UIView;
}

// The purple-to-orange gradient of the Save HD and Save All buttons, laid behind the button's content. Every
// call adds one more layer, as the platform's gradient helper does.
void applySaveButtonGradient(platform::UIView& button);
