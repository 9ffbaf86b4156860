#pragma once

#include "app/BaseVC.h"

// The root screen of one tab: the find screen. Its scene is in the main storyboard.
class FindVC : public BaseVC { };
