#pragma once

#include "app/BaseVC.h"

// One bookmark collection as a grid of its posts, with rename and delete.
class CollectionDetailVC : public BaseVC {
public:
    int collectionIndex = 0;
};
