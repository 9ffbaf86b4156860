#pragma once

#include "app/BaseVC.h"

// The root screen of one tab: the collections tab. Its scene is in the main storyboard.
class CollectionsVC : public BaseVC { };
