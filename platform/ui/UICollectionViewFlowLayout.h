#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/ui/CGGeometry.h"

namespace platform {

// Lays items out in lines across the scrolling direction, wrapping to a new line when one is full; full
// lines spread their items over the line's length. A section's footer follows its last line.
class UICollectionViewFlowLayout : public NSObject {
public:
    enum class ScrollDirection { vertical, horizontal };

    ScrollDirection scrollDirection = ScrollDirection::vertical;
    CGSize itemSize { 50, 50 };
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    UIEdgeInsets sectionInset;
    CGSize footerReferenceSize;
};

} // namespace platform
