#pragma once

#include "uikit/KDPopupColor.h"
#include "uikit/KDPopupWeight.h"

#include <functional>
#include <string>

// One button of a popup. The action runs after the popup is gone; an empty action only closes it.
struct KDPopupButtonModel {
    std::string title;
    KDPopupColor color = KDPopupColor::blue;
    KDPopupWeight weight = KDPopupWeight::thin;
    std::function<void()> action;
};
