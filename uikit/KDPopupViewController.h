#pragma once

#include "uikit/KDPopupDataModel.h"

#include "platform/ui/UIViewController.h"

#include <optional>

// The popup screen: presented over the calling screen, it shows its popup as its view is about to appear
// and is dismissed together with it.
class KDPopupViewController : public platform::UIViewController {
public:
    std::optional<KDPopupDataModel> kdPopupData;

    void viewWillAppear(bool animated) override;
};
