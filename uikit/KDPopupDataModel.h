#pragma once

#include "uikit/KDBackgroundStyle.h"
#include "uikit/KDPopupButtonModel.h"

#include <string>
#include <vector>

// A popup as its caller describes it: buttons from top to bottom in list order, possibly none (such a popup
// stays until its caller removes it by tag).
struct KDPopupDataModel {
    std::string title;
    std::string description;
    std::vector<KDPopupButtonModel> buttons;
    KDBackgroundStyle background = KDBackgroundStyle::light;
};
