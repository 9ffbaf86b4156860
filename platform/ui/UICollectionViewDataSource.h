/*
 * Declares the interface a collection view asks for its section and item counts, its cells and its
 * supplementary views.
 */
#pragma once

#include "platform/ui/IndexPath.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class UICollectionView;
class UICollectionViewCell;
class UICollectionReusableView;

// Where a collection view gets its items and supplementary views.
class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    // One section unless overridden.
    virtual std::size_t numberOfSectionsInCollectionView(UICollectionView&) { return 1; }
    virtual std::size_t collectionViewNumberOfItemsInSection(UICollectionView&, std::size_t section) = 0;
    virtual std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        UICollectionView&, const IndexPath&)
        = 0;
    // The default returns no view, so no footer appears even where the layout reserves room for
    // one.
    virtual std::shared_ptr<UICollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
        UICollectionView&, const std::string& kind, const IndexPath&)
    {
        return nullptr;
    }
};

} // namespace platform
