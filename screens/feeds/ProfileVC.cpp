/*
 * Shows a paged grid of posts for a user, a sound or a collection, as chosen by screenType, with a
 * header filled from the matching info. When the screen appears with no items and no empty state,
 * fetchFirstPage starts a request. Each page goes through handleFeedPage, which inserts its items
 * one batch each and then either asks for the next page or ends the feed. isLoading blocks
 * overlapping page requests and, while true, collapses the footer. start_ tags each request so
 * that pages from an earlier start are dropped. Tapping a post opens a photo or video detail, and
 * the profile picture's download also records the user in the search history.
 */
#include "screens/feeds/ProfileVC.h"

#include "backend/NetworkUtil.h"
#include "data/LocalStorage.h"
#include "data/PostDetail.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/URL.h"
#include "platform/services/ImageDownloader.h"
#include "platform/services/ImageViewLoading.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINib.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "screens/carousel/CarouselDetailVC.h"
#include "screens/feeds/CollectionReusableView.h"
#include "screens/feeds/VideoCVC.h"
#include "screens/post/VideoDetailVC.h"

#include <algorithm>
#include <iostream>

using namespace platform;

QV_REGISTER_CLASS(ProfileVC, BaseVC)
{
    // These outlet and action names must match the connections in the storyboard scene.
    c.outlet("lblTitleUsername", &ProfileVC::lblTitleUsername)
        .outlet("imgViewProfile", &ProfileVC::imgViewProfile)
        .outlet("lblProfileName", &ProfileVC::lblProfileName)
        .outlet("lblUsername", &ProfileVC::lblUsername)
        .outlet("collectionView", &ProfileVC::collectionView)
        .outlet("btnProfile", &ProfileVC::btnProfile)
        .outlet("emptyView", &ProfileVC::emptyView)
        .outlet("imgViewEmpty", &ProfileVC::imgViewEmpty)
        .outlet("lblEmptyTitle", &ProfileVC::lblEmptyTitle)
        .outlet("lblEmptyDesc", &ProfileVC::lblEmptyDesc)
        .action("btnBackAct:", &ProfileVC::btnBackAct)
        .action("btnProfileAct:", &ProfileVC::btnProfileAct);
}

namespace {
// The static empty string lets this return a reference even for a missing value, without the
// reference dangling.
const std::string& textOrEmpty(const std::optional<std::string>& text)
{
    static const std::string empty;
    return text ? *text : empty;
}

void setLabel(const std::weak_ptr<UILabel>& outlet, const std::optional<std::string>& text)
{
    if (auto label = outlet.lock())
        label->setText(textOrEmpty(text));
}

// The profile case breaks to the final return, so any value outside the three cases also gives
// "profile".
const char* screenTypeName(ProfileVC::ScreenType type)
{
    switch (type) {
    case ProfileVC::ScreenType::music:
        return "music";
    case ProfileVC::ScreenType::collection:
        return "collection";
    case ProfileVC::ScreenType::profile:
        break;
    }
    return "profile";
}

std::string describeImage(const UIImage& image)
{
    // Only the pixel size is logged, never the image data.
    return "<UIImage " + std::to_string(image.pixelWidth()) + "x" + std::to_string(image.pixelHeight()) + ">";
}

// Only the listed fields are copied; every other PostDetail field keeps its default.
PostDetail postDetailOf(const Video& video)
{
    PostDetail post;
    post.id = video.id;
    post.username = video.username;
    post.profilePicURL = video.profilePicURL;
    post.imgUrl = video.imgUrl;
    post.noWMUrl = video.noWMUrl;
    post.hdUrl = video.hdUrl;
    post.images = video.images;
    return post;
}
} // namespace

// Loading -----------------------------------------------------------------------------------------------

void ProfileVC::viewDidLoad()
{
    BaseVC::viewDidLoad();
    // The footer nib is registered before the grid asks for a footer. If the nib cannot be found,
    // the footer dequeue gives no CollectionReusableView and a blank view is used instead.
    if (auto grid = collectionView.lock()) {
        if (auto nib = UINib::named("CollectionReusableView"))
            grid->registerNibForSupplementaryViewOfKind(
                nib, UICollectionView::elementKindSectionFooter, loadingFooterIdentifier);
    }
    // The picture is requested once per view load, not once per appearance.
    retrieveProfileImage();
}

// The profile enters the searched-users history only once its picture is at hand, so the entry always
// carries the picture the user saw.
void ProfileVC::retrieveProfileImage()
{
    auto url = URL::fromString(textOrEmpty(userInfo.profilePicURL));
    // With no profile link, or one that does not parse, there is no download and no history entry;
    // this includes sound and collection screens whose userInfo has no picture link.
    if (!url)
        return;
    std::weak_ptr<ProfileVC> weak = sharedAs<ProfileVC>();
    ImageDownloader::shared().retrieveImage(*url, [weak](const ImageResult& result) {
        // A failed download is only logged, and the history is left as it was.
        if (!result) {
            std::cout << "Error: " << toString(result.error()) << std::endl;
            return;
        }
        std::cout << "Image: " << describeImage(*result.value().image)
                  << ". Got from: " << toString(result.value().source) << std::endl;
        // The screen is checked after logging, so the result is still logged when the screen has
        // gone.
        auto screen = weak.lock();
        if (!screen)
            return;
        // profileImage is stored before addUserToHistory, which reads it.
        screen->profileImage = result.value().image;
        screen->addUserToHistory();
    });
}

void ProfileVC::addUserToHistory()
{
    auto history = loadUserHistory().value_or(std::vector<UserHistoryModel> {});
    const std::string& username = textOrEmpty(userInfo.username);
    // Earlier entries with this username are dropped, so the user appears once, at the front. For
    // example, visiting a with history [b, a, c] gives [a, b, c].
    std::erase_if(history, [&](const UserHistoryModel& entry) { return entry.username == username; });
    // If both the downloaded picture and the placeholder are missing, the entry is saved with
    // empty picture text.
    auto picture = profileImage ? profileImage : UIImage::named("user-placeholder");
    // JPEG quality 0.3 keeps the base64 kept in the history small.
    std::optional<Data> jpeg = picture ? picture->jpegData(0.3) : std::nullopt;
    std::string profilePicB64 = jpeg ? base64Encode(*jpeg) : std::string {};
    history.insert(history.begin(), UserHistoryModel { username, textOrEmpty(userInfo.fullName), profilePicB64 });
    saveUserHistory(std::move(history));
}

// Header and empty states -------------------------------------------------------------------------------

void ProfileVC::viewWillAppear(bool animated)
{
    BaseVC::viewWillAppear(animated);
    configureHeader();
}

void ProfileVC::configureHeader()
{
    const auto userPlaceholder = UIImage::named("user-placeholder");
    // nullopt means the grid loads; true means the private empty state; false means the empty-feed
    // state.
    std::optional<bool> privateState; // set when an empty state applies: whether it is the private one
    switch (screenType) {
    case ScreenType::profile:
        std::cout << "profile" << std::endl;
        setLabel(lblTitleUsername, userInfo.username);
        setLabel(lblUsername, userInfo.username);
        setLabel(lblProfileName, userInfo.fullName);
        if (auto avatar = imgViewProfile.lock())
            setImage(avatar, URL::fromString(textOrEmpty(userInfo.profilePicURL)), userPlaceholder);
        // A private account takes precedence over an empty feed.
        if (userInfo.isPrivate.value_or(false))
            privateState = true;
        else if (userInfo.isEmptyFeed.value_or(false))
            privateState = false;
        break;
    case ScreenType::music:
        std::cout << "music" << std::endl;
        setLabel(lblTitleUsername, musicInfo.title);
        setLabel(lblUsername, musicInfo.author);
        setLabel(lblProfileName, musicInfo.title);
        if (auto cover = imgViewProfile.lock())
            setImage(cover, URL::fromString(textOrEmpty(musicInfo.cover)), userPlaceholder);
        if (musicInfo.isEmptyFeed.value_or(false))
            privateState = false;
        break;
    case ScreenType::collection:
        setLabel(lblTitleUsername, collectionInfo.title);
        setLabel(lblUsername, collectionInfo.title);
        setLabel(lblProfileName, collectionInfo.author);
        if (auto logo = imgViewProfile.lock()) {
            // Any image load running on this view is cancelled first, so the fixed logo is the
            // picture that stays.
            cancelImageLoad(*logo);
            logo->setImage(UIImage::named("logo-placeholder"));
        }
        if (collectionInfo.isEmptyFeed.value_or(false))
            privateState = false;
        break;
    }
    if (auto button = btnProfile.lock())
        button->setTitle("Open on TikTok", UIControlState::normal);

    // When an empty state applies, no page is requested.
    if (privateState) {
        showEmptyState(*privateState);
        return;
    }
    // Coming back from a post keeps the grid where it was.
    if (!feed.videos.empty())
        return;
    std::cout << "disable" << std::endl;
    if (auto empty = emptyView.lock())
        empty->setHidden(true);
    if (auto grid = collectionView.lock())
        grid->setHidden(false);
    // Clearing isLoading gives the footer its full size, so it can show while the first page is on
    // its way.
    isLoading = false;
    fetchFirstPage();
}

void ProfileVC::showEmptyState(bool privateAccount)
{
    if (auto empty = emptyView.lock())
        empty->setHidden(false);
    if (auto grid = collectionView.lock())
        grid->setHidden(true);
    if (privateAccount) {
        std::cout << "privateAccount" << std::endl;
        setLabel(lblEmptyTitle, "This account is private");
        setLabel(lblEmptyDesc, "You must search for a public account to view videos.");
        if (auto picture = imgViewEmpty.lock())
            picture->setImage(UIImage::named("profile-empty-private"));
        return;
    }
    std::cout << "emptyFeed" << std::endl;
    setLabel(lblEmptyTitle, "No videos yet");
    // On sound and collection screens this text also uses userInfo.username, and falls back to
    // "person" when it is unset.
    setLabel(lblEmptyDesc, "Videos posted by " + userInfo.username.value_or("person") + " will appear here.");
    if (auto picture = imgViewEmpty.lock())
        picture->setImage(UIImage::named("profile-empty-novideo"));
}

// Paging ------------------------------------------------------------------------------------------------

void ProfileVC::fetchFirstPage()
{
    // configureHeader runs on every appearance while the feed is empty, so this flag keeps a
    // second first-page request from starting while one is outstanding.
    if (firstPageOnItsWay_)
        return;
    firstPageOnItsWay_ = true;
    // Incrementing start_ makes completions from any earlier start ignore their pages.
    ++start_;
    // The cursors seen are cleared so that the new start's pages are not mistaken for repeats.
    cursorsReceived_.clear();
    // The first page is requested with cursor 0.
    requestFeed(0, true);
}

void ProfileVC::fetchNextPage()
{
    // isLoading is set before the request, so neither the will-display check nor handleFeedPage
    // asks for a page again meanwhile.
    isLoading = true;
    requestFeed(feed.cursor, false);
}

void ProfileVC::requestFeed(std::int64_t cursor, bool firstPage)
{
    std::cout << screenTypeName(screenType) << std::endl;
    std::weak_ptr<ProfileVC> weak = sharedAs<ProfileVC>();
    // A page that arrives after the screen has gone has nowhere to go; nor has one of an earlier start, whose
    // place in the feed the new start's pages take.
    auto completion = [weak, firstPage, start = start_](std::int64_t next, std::optional<std::vector<Video>> videos) {
        auto screen = weak.lock();
        // The start is checked before the flag is cleared, so a stale first page cannot clear the
        // flag set by the new start.
        if (!screen || screen->start_ != start)
            return;
        if (firstPage)
            screen->firstPageOnItsWay_ = false;
        screen->handleFeedPage(next, std::move(videos));
    };
    switch (screenType) {
    case ScreenType::profile:
        NetworkUtil::requestUserFeed(textOrEmpty(userInfo.username), cursor, std::move(completion));
        break;
    case ScreenType::music:
        NetworkUtil::requestMusicFeed(textOrEmpty(musicInfo.id), cursor, std::move(completion));
        break;
    case ScreenType::collection:
        NetworkUtil::requestCollectionFeed(textOrEmpty(collectionInfo.id), cursor, std::move(completion));
        break;
    }
}

void ProfileVC::handleFeedPage(std::int64_t cursor, std::optional<std::vector<Video>> videos)
{
    isLoading = false;
    // On failure isLoading is already false, so the trigger row can ask for the same cursor again.
    if (!videos) {
        // The cursor stays, so the next trigger asks for the same page again.
        std::cout << "Feed is nil." << std::endl;
        hideLoadingView();
        return;
    }
    std::cout << "Feed is fetched." << std::endl;
    feed.cursor = cursor;
    std::cout << "CURCUR: " << cursor << std::endl;
    const std::size_t received = videos->size();
    // insert() reports false for a cursor already seen. For example, if pages come back with
    // cursors 20, 40 and 40, the third page's items are inserted and then the feed ends, instead
    // of requesting 40 forever.
    const bool cursorIsNew = cursorsReceived_.insert(cursor).second;
    for (auto& video : *videos)
        insertVideo(std::move(video));
    // An empty page with a new cursor goes on: a backend that skips removed posts answers so.
    if (cursor == 0 || !cursorIsNew) {
        endFeed();
        return;
    }
    // Inserting items can display the trigger row, whose will-display has then already asked for
    // the next page and set isLoading; the check stops a second request. A page of at most
    // shortPageSize items also asks for the next page at once.
    if (!isLoading && (received <= shortPageSize || triggerRowIsOnScreen()))
        fetchNextPage();
}

// The trigger row asks for more as it comes into view. When a page leaves it on screen it was displayed
// before it became the trigger row and will not come into view again unless it leaves first, so the page
// after it is asked for now.
bool ProfileVC::triggerRowIsOnScreen() const
{
    auto grid = collectionView.lock();
    // A feed shorter than pagingDistance has no trigger row.
    if (!grid || feed.videos.size() < pagingDistance)
        return false;
    const auto shown = grid->indexPathsForVisibleItems();
    // This is the same row the will-display check tests, count minus pagingDistance: with 30 items
    // and a distance of 8, that is item 22.
    return std::ranges::find(shown, IndexPath { 0, feed.videos.size() - pagingDistance }) != shown.end();
}

void ProfileVC::endFeed()
{
    hideLoadingView();
    // isLoading is reset only by configureHeader when the feed is empty, so an ended feed stays
    // ended while its items remain.
    isLoading = true; // no more requests, and the footer collapses
    // The footer's size is asked for as the grid lays out, and the last page was laid out while loading.
    if (auto grid = collectionView.lock())
        grid->invalidateLayout();
}

// Each item gets its own batch, so the grid's count always equals the feed's.
void ProfileVC::insertVideo(Video video)
{
    // Without a grid, items are still kept, so the count is right when the grid first asks for it.
    auto grid = collectionView.lock();
    if (!grid) {
        feed.videos.push_back(std::move(video));
        return;
    }
    // The item is appended inside the batch, so the count the grid reads during the update already
    // includes it.
    grid->performBatchUpdates([&] {
        feed.videos.push_back(std::move(video));
        grid->insertItems({ IndexPath { 0, feed.videos.size() - 1 } });
    });
}

void ProfileVC::hideLoadingView()
{
    // loadingView exists only after a footer has been dequeued; before that there is nothing to
    // hide.
    if (loadingView)
        loadingView->setHidden(true);
}

// The grid ----------------------------------------------------------------------------------------------

std::size_t ProfileVC::collectionViewNumberOfItemsInSection(UICollectionView&, std::size_t)
{
    return feed.videos.size();
}

std::shared_ptr<UICollectionViewCell> ProfileVC::collectionViewCellForItemAtIndexPath(
    UICollectionView& grid, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VideoCVC>(grid.dequeueReusableCell("cell", indexPath));
    // A row past the feed, or a cell of another class, comes back unfilled, and may be null.
    if (!cell || indexPath.row >= feed.videos.size())
        return cell;
    const Video& video = feed.videos[indexPath.row];
    if (auto cover = cell->imgView.lock())
        setImage(cover, URL::fromString(textOrEmpty(video.imgUrl)), UIImage::named("tiktok-feed-placeholder"));
    if (auto badge = cell->imgCarousel.lock())
        badge->setHidden(!textOrEmpty(video.noWMUrl).empty());
    return cell;
}

std::optional<CGSize> ProfileVC::collectionViewLayoutSizeForItemAtIndexPath(
    UICollectionView&, UICollectionViewFlowLayout&, const IndexPath&)
{
    // Three portrait tiles (125:167) a row, with 6 points of the screen's width left for the gaps.
    const double width = (UIScreen::main().bounds().width() - 6) / 3;
    // For a screen 375 points wide: (375 − 6) / 3 = 123 wide, and 123 / 125 × 167 ≈ 164.3 high.
    return CGSize { width, width / 125 * 167 };
}

std::optional<CGSize> ProfileVC::collectionViewLayoutReferenceSizeForFooterInSection(
    UICollectionView& grid, UICollectionViewFlowLayout&, std::size_t)
{
    // The footer has zero size whenever isLoading is true, which includes an ended feed; otherwise
    // it spans the grid's width at 55 points high.
    if (isLoading)
        return CGSize { 0, 0 };
    return CGSize { grid.bounds().width(), 55 };
}

std::shared_ptr<UICollectionReusableView> ProfileVC::collectionViewViewForSupplementaryElementOfKindAtIndexPath(
    UICollectionView& grid, const std::string& kind, const IndexPath& indexPath)
{
    // Any other supplementary kind gets a blank view.
    if (kind != UICollectionView::elementKindSectionFooter)
        return std::make_shared<UICollectionReusableView>();
    auto footer = std::dynamic_pointer_cast<CollectionReusableView>(
        grid.dequeueReusableSupplementaryView(kind, loadingFooterIdentifier, indexPath));
    if (!footer)
        return std::make_shared<UICollectionReusableView>();
    // The footer is kept so its spinner can be started and stopped, and so it can be hidden when a
    // page arrives.
    loadingView = footer;
    footer->setBackgroundColor(UIColor::clear());
    return footer;
}

void ProfileVC::collectionViewWillDisplaySupplementaryViewForElementKindAtIndexPath(
    UICollectionView&, const std::shared_ptr<UICollectionReusableView>&, const std::string& kind, const IndexPath&)
{
    // Both display callbacks act on the last dequeued footer, not on the view they are passed.
    if (kind != UICollectionView::elementKindSectionFooter || !loadingView)
        return;
    if (auto spinner = loadingView->activityIndicatorr.lock())
        spinner->startAnimating();
}

void ProfileVC::collectionViewDidEndDisplayingSupplementaryViewForElementOfKindAtIndexPath(
    UICollectionView&, const std::shared_ptr<UICollectionReusableView>&, const std::string& kind, const IndexPath&)
{
    if (kind != UICollectionView::elementKindSectionFooter || !loadingView)
        return;
    if (auto spinner = loadingView->activityIndicatorr.lock())
        spinner->stopAnimating();
}

void ProfileVC::collectionViewWillDisplayCellForItemAtIndexPath(
    UICollectionView&, const std::shared_ptr<UICollectionViewCell>&, const IndexPath& indexPath)
{
    // Only the eighth item from the end asks for more.
    if (feed.videos.size() == indexPath.row + pagingDistance && !isLoading)
        fetchNextPage();
}

void ProfileVC::collectionViewDidSelectItemAtIndexPath(UICollectionView&, const IndexPath& indexPath)
{
    openPost(indexPath.row);
}

// Leaving the screen ------------------------------------------------------------------------------------

void ProfileVC::openPost(std::size_t index)
{
    // An index outside the feed is ignored.
    if (index >= feed.videos.size())
        return;
    const Video& video = feed.videos[index];
    auto board = storyboard();
    auto navigation = navigationController();
    if (!board || !navigation)
        return;
    std::shared_ptr<UIViewController> next;
    // A post with an image list, even an empty one, is a photo post.
    if (video.images) {
        auto detail = board->instantiate<CarouselDetailVC>("CarouselDetailVC");
        if (detail) {
            detail->postDetail = postDetailOf(video);
            detail->postUrl = textOrEmpty(video.url);
            detail->fromProfile = true;
        }
        next = detail;
    } else {
        auto detail = board->instantiate<VideoDetailVC>("VideoDetailVC");
        if (detail) {
            detail->postDetail = postDetailOf(video);
            detail->postUrl = textOrEmpty(video.url);
            detail->fromProfile = true;
        }
        next = detail;
    }
    // If the scene cannot be instantiated, nothing is pushed.
    if (next)
        navigation->pushViewController(next, true);
}

void ProfileVC::btnBackAct()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void ProfileVC::btnProfileAct()
{
    // The user's link is the default; sound and collection screens use their own info's link
    // instead.
    const std::optional<std::string>* link = &userInfo.sourceURL;
    if (screenType == ScreenType::music)
        link = &musicInfo.sourceURL;
    else if (screenType == ScreenType::collection)
        link = &collectionInfo.sourceURL;
    // When the link is missing, the button does nothing.
    if (!*link)
        return;
    // The link comes from the backend; only a web page is handed to the desktop (which would also open
    // local files or start other programs for other schemes).
    auto url = URL::fromString(**link);
    // A link that does not parse, or that has any scheme other than http or https, is ignored.
    if (url && (url->scheme() == "https" || url->scheme() == "http"))
        UIApplication::shared().openURL(*url);
}
