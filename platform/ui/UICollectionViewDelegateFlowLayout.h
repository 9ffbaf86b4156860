#pragma once

#include "platform/ui/CGGeometry.h"
#include "platform/ui/UICollectionViewDelegate.h"
#include "platform/ui/UICollectionViewFlowLayout.h"

#include <optional>

namespace platform {

// Sizes a flow layout asks its collection view's delegate for; none takes the layout's own value.
class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    virtual std::optional<CGSize> collectionViewLayoutSizeForItemAtIndexPath(
        UICollectionView&, UICollectionViewFlowLayout&, const IndexPath&)
    {
        return std::nullopt;
    }
    virtual std::optional<CGSize> collectionViewLayoutReferenceSizeForFooterInSection(
        UICollectionView&, UICollectionViewFlowLayout&, std::size_t section)
    {
        return std::nullopt;
    }
};

} // namespace platform
