#pragma once

#include "app/BaseVC.h"
#include "data/PostDetail.h"
#include "platform/ui/UICollectionViewDataSource.h"
#include "platform/ui/UICollectionViewDelegateFlowLayout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class UIButton;
class UICollectionView;
class UIImage;
class UIImageView;
class UILabel;
class UIPageControl;
}

// The photo-post detail: the post's images paged one by one, Save (the image on screen), Save All, Bookmark.
class CarouselDetailVC : public BaseVC,
                         public platform::UICollectionViewDataSource,
                         public platform::UICollectionViewDelegateFlowLayout {
public:
    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UIImageView> imgViewUser;
    std::weak_ptr<platform::UILabel> lblUsername;
    std::weak_ptr<platform::UICollectionView> collectionView;
    // Its current page is the image on screen, for Save, the history entry and a bookmark.
    std::weak_ptr<platform::UIPageControl> pageControl;
    std::weak_ptr<platform::UILabel> lblTopCountInfo;
    std::weak_ptr<platform::UIButton> btnSave;
    std::weak_ptr<platform::UIButton> btnSaveAll;
    std::weak_ptr<platform::UIView> topUserContainer;
    std::optional<PostDetail> postDetail;
    std::string postUrl;
    // Set by a feed: the author button then rests.
    bool fromProfile = false;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void btnBackAct();
    void btnProfileAct();
    void btnBookmarkAct();
    void btnSaveAct();
    void btnSaveAllAct();

    void updatePageCounter(long index);
    void configureSaveAllButton();
    void saveCurrentImage();
    void saveAllImages();
    void bookmarkPost();
    void openAuthorProfile();

    std::size_t collectionViewNumberOfItemsInSection(platform::UICollectionView&, std::size_t section) override;
    std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        platform::UICollectionView& collection, const platform::IndexPath& indexPath) override;
    std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(platform::UICollectionView& collection,
        platform::UICollectionViewFlowLayout&, const platform::IndexPath&) override;
    void collectionViewDidEndDisplayingCellForItemAtIndexPath(platform::UICollectionView& collection,
        const std::shared_ptr<platform::UICollectionViewCell>&, const platform::IndexPath& indexPath) override;

private:
    std::size_t imageCount() const;
    // The picture the page cell of an item shows; null when the cell is not on screen or shows nothing.
    std::shared_ptr<platform::UIImage> shownImage(long item) const;
    void recordHistoryEntry(long item);
    std::function<void()> onSelf(void (CarouselDetailVC::*action)());
};
