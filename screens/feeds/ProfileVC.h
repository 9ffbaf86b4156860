#pragma once

#include "app/BaseVC.h"
#include "data/CollectionInfoDetail.h"
#include "data/MusicInfoDetail.h"
#include "data/UserInfoDetail.h"
#include "data/Video.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewDataSource.h"
#include "platform/ui/UICollectionViewDelegateFlowLayout.h"
#include "screens/feeds/Feed.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class UIButton;
class UIImage;
class UIImageView;
class UILabel;
}
class CollectionReusableView;

// The feed screen: a user's profile, a sound or a collection of the service, as a grid paged with the
// backend's cursor. The router sets one info record and the screen type before pushing it.
class ProfileVC : public BaseVC,
                  public platform::UICollectionViewDataSource,
                  public platform::UICollectionViewDelegateFlowLayout {
public:
    enum class ScreenType { profile, music, collection };

    // The footer's reuse identifier; the grid's cells use "cell".
    static inline const std::string loadingFooterIdentifier = "loadingresuableviewid";
    // Items from the end of the grid at which the next page is asked for.
    static constexpr std::size_t pagingDistance = 8;
    // A page of this many items or fewer is followed by the next page at once.
    static constexpr std::size_t shortPageSize = 9;

    std::weak_ptr<platform::UILabel> lblTitleUsername;
    std::weak_ptr<platform::UIImageView> imgViewProfile;
    std::weak_ptr<platform::UILabel> lblProfileName;
    std::weak_ptr<platform::UILabel> lblUsername;
    std::weak_ptr<platform::UICollectionView> collectionView;
    std::weak_ptr<platform::UIButton> btnProfile;
    std::weak_ptr<platform::UIView> emptyView;
    std::weak_ptr<platform::UIImageView> imgViewEmpty;
    std::weak_ptr<platform::UILabel> lblEmptyTitle;
    std::weak_ptr<platform::UILabel> lblEmptyDesc;

    UserInfoDetail userInfo;
    MusicInfoDetail musicInfo;
    CollectionInfoDetail collectionInfo;
    ScreenType screenType = ScreenType::profile;
    bool isLoading = false;
    std::shared_ptr<CollectionReusableView> loadingView;
    Feed feed;
    std::shared_ptr<platform::UIImage> profileImage;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void btnBackAct();
    void btnProfileAct();

    // The grid.
    std::size_t collectionViewNumberOfItemsInSection(platform::UICollectionView&, std::size_t section) override;
    std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::UICollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
        platform::UICollectionView& collectionView, const std::string& kind,
        const platform::IndexPath& indexPath) override;
    std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
        platform::UICollectionView&, platform::UICollectionViewFlowLayout&, const platform::IndexPath&) override;
    std::optional<platform::CGSize> collectionViewLayoutReferenceSizeForFooterInSection(
        platform::UICollectionView& collectionView, platform::UICollectionViewFlowLayout&,
        std::size_t section) override;
    void collectionViewWillDisplayCellForItemAtIndexPath(platform::UICollectionView&,
        const std::shared_ptr<platform::UICollectionViewCell>&, const platform::IndexPath& indexPath) override;
    void collectionViewWillDisplaySupplementaryViewForElementKindAtIndexPath(platform::UICollectionView&,
        const std::shared_ptr<platform::UICollectionReusableView>&, const std::string& kind,
        const platform::IndexPath&) override;
    void collectionViewDidEndDisplayingSupplementaryViewForElementOfKindAtIndexPath(platform::UICollectionView&,
        const std::shared_ptr<platform::UICollectionReusableView>&, const std::string& kind,
        const platform::IndexPath&) override;
    void collectionViewDidSelectItemAtIndexPath(
        platform::UICollectionView&, const platform::IndexPath& indexPath) override;

    // Steps of the screen, in the order they usually run.
    void retrieveProfileImage();
    void addUserToHistory();
    void configureHeader();
    void showEmptyState(bool privateAccount);
    void fetchFirstPage();
    void fetchNextPage();
    void handleFeedPage(std::int64_t cursor, std::optional<std::vector<Video>> videos);
    void openPost(std::size_t index);

private:
    // True from the first page's request until its answer: coming back to the screen while the feed is still
    // empty sends no second one.
    bool firstPageOnItsWay_ = false;
    // Every cursor a page of the current start has brought: a page that brings one again leads back to pages
    // already shown and ends the feed (a backend that answers so would otherwise be asked without end). A
    // start (a first-page request) forgets those of the one before: its pages are asked for again.
    std::set<std::int64_t> cursorsReceived_;
    // Counts the starts, so that a next page asked for by an earlier start is not put into the new one.
    std::uint64_t start_ = 0;

    void requestFeed(std::int64_t cursor, bool firstPage);
    bool triggerRowIsOnScreen() const;
    void endFeed();
    void insertVideo(Video video);
    void hideLoadingView();
};
