#pragma once

#include "app/BaseVC.h"

// The root screen of one tab: the saved-posts history. Its scene is in the main storyboard.
class HistoryVC : public BaseVC { };
