#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/UIScrollView.h"

#include <memory>
#include <string>

namespace platform {

class UICollectionView;
class UICollectionViewCell;
class UICollectionReusableView;

// What a collection view tells its delegate as items and supplementary views come into view and leave
// it, and when a person selects an item; every method is optional.
class UICollectionViewDelegate : public virtual UIScrollViewDelegate {
public:
    virtual void collectionViewWillDisplayCellForItemAtIndexPath(
        UICollectionView&, const std::shared_ptr<UICollectionViewCell>&, const IndexPath&)
    {
    }
    virtual void collectionViewDidEndDisplayingCellForItemAtIndexPath(
        UICollectionView&, const std::shared_ptr<UICollectionViewCell>&, const IndexPath&)
    {
    }
    virtual void collectionViewWillDisplaySupplementaryViewForElementKindAtIndexPath(
        UICollectionView&, const std::shared_ptr<UICollectionReusableView>&, const std::string& kind, const IndexPath&)
    {
    }
    virtual void collectionViewDidEndDisplayingSupplementaryViewForElementOfKindAtIndexPath(
        UICollectionView&, const std::shared_ptr<UICollectionReusableView>&, const std::string& kind, const IndexPath&)
    {
    }
    virtual void collectionViewDidSelectItemAtIndexPath(UICollectionView&, const IndexPath&) { }
};

} // namespace platform
