#include "uikit/ClosureSleeve.h"

#include "platform/foundation/UUID.h"
#include "platform/ui/UIControl.h"

#include <memory>

void addAction(platform::UIControl& control, platform::UIControlEvents events, std::function<void()> closure)
{
    auto sleeve = std::make_shared<ClosureSleeve>(std::move(closure));
    control.addTarget(sleeve, &ClosureSleeve::invoke, events, "invoke");
    // The control holds its targets weakly; the association keeps the sleeve for the control's life.
    control.setAssociatedObject(
        "[" + platform::UUID().uuidString() + "]", std::static_pointer_cast<platform::NSObject>(sleeve));
}
