/*
 * Shows a photo post's images as full-size pages in a collection view, with a page control and an
 * "n/count" label following the page on screen, and starts saves through the save flow. The page
 * control's current page is the shared state: Save, the history entry and Bookmark all read it to
 * pick an image, and the end-of-display callback moves it once a swipe settles. Save and Save All
 * first pass through the connection check. Its callback holds the screen only weakly through
 * onSelf, so a screen that has closed by then starts nothing.
 */
#include "screens/carousel/CarouselDetailVC.h"

#include "app/ZPNavigationController.h"
#include "backend/Reachability.h"
#include "platform/foundation/URL.h"
#include "platform/services/ImageViewLoading.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIStoryboard.h"
#include "saving/SaveFlow.h"
#include "screens/carousel/PostDetailCell.h"
#include "screens/collections/SelectCollectionVC.h"
#include "screens/find/HomeRouter.h"
#include "screens/post/SaveButtonGradient.h"
#include "screens/post/SavedPostHistory.h"

#include <iostream>

using namespace platform;

// Binds each storyboard outlet and action name to its member; uses below lock the weak outlet and
// skip the step when it is gone.
QV_REGISTER_CLASS(CarouselDetailVC, BaseVC)
{
    c.outlet("lblTitle", &CarouselDetailVC::lblTitle)
        .outlet("imgViewUser", &CarouselDetailVC::imgViewUser)
        .outlet("lblUsername", &CarouselDetailVC::lblUsername)
        .outlet("collectionView", &CarouselDetailVC::collectionView)
        .outlet("pageControl", &CarouselDetailVC::pageControl)
        .outlet("lblTopCountInfo", &CarouselDetailVC::lblTopCountInfo)
        .outlet("btnSave", &CarouselDetailVC::btnSave)
        .outlet("btnSaveAll", &CarouselDetailVC::btnSaveAll)
        .outlet("topUserContainer", &CarouselDetailVC::topUserContainer)
        .action("btnBackAct:", &CarouselDetailVC::btnBackAct)
        .action("btnProfileAct:", &CarouselDetailVC::btnProfileAct)
        .action("btnBookmarkAct:", &CarouselDetailVC::btnBookmarkAct)
        .action("btnSaveAct:", &CarouselDetailVC::btnSaveAct)
        .action("btnSaveAllAct:", &CarouselDetailVC::btnSaveAllAct);
}

// Zero when there is no post or it carries no image list; the data source reports this count, so
// pages are only built when images exist.
std::size_t CarouselDetailVC::imageCount() const
{
    return postDetail && postDetail->images ? postDetail->images->size() : 0;
}

void CarouselDetailVC::viewDidLoad()
{
    BaseVC::viewDidLoad();
    // A missing post or picture address still hands the placeholder picture to the loader.
    setImage(imgViewUser.lock(), URL::fromString(postDetail ? postDetail->profilePicURL.value_or("") : ""),
        UIImage::named("user-placeholder"));
    if (auto label = lblUsername.lock())
        label->setText(postDetail ? postDetail->username : std::nullopt);
    // With two or more images the counter starts at page 0 and Save All shows; with one image or
    // none, the page control, the count label and Save All are hidden instead.
    if (imageCount() > 1) {
        updatePageCounter(0);
        if (auto button = btnSaveAll.lock())
            button->setHidden(false);
        return;
    }
    if (auto control = pageControl.lock())
        control->setHidden(true);
    if (auto label = lblTopCountInfo.lock())
        label->setHidden(true);
    if (auto button = btnSaveAll.lock())
        button->setHidden(true);
}

// Both indicators take the same zero-based index: index 2 of 5 images sets the page control to
// page 2 and the label to "3/5".
void CarouselDetailVC::updatePageCounter(long index)
{
    const auto count = static_cast<long>(imageCount());
    if (auto control = pageControl.lock()) {
        control->setNumberOfPages(count);
        control->setCurrentPage(index);
    }
    if (auto label = lblTopCountInfo.lock()) {
        label->setText(std::to_string(index + 1) + "/" + std::to_string(count));
        label->setClipsToBounds(true);
    }
}

void CarouselDetailVC::viewWillAppear(bool animated)
{
    BaseVC::viewWillAppear(animated);
    if (auto label = lblTitle.lock())
        label->setText("Preview");
    if (auto button = btnSave.lock())
        button->setTitle("Save", UIControlState::normal);
    if (auto button = btnSaveAll.lock())
        button->setTitle("Save All", UIControlState::normal);
    // Runs on every appearance after the titles are set; it only restyles Save All when the post
    // has several images.
    configureSaveAllButton();
    // Only the app's own navigation controller carries a status bar style; under any other
    // controller the bar is left as it is.
    if (auto navigation = std::dynamic_pointer_cast<ZPNavigationController>(navigationController())) {
        navigation->statusBarStyle = UIStatusBarStyle::lightContent;
        navigation->setNeedsStatusBarAppearanceUpdate();
    }
}

void CarouselDetailVC::configureSaveAllButton()
{
    auto button = btnSaveAll.lock();
    // Single-image posts keep Save All hidden, so there is nothing to restyle.
    if (!button || imageCount() <= 1)
        return;
    // The icon and its insets are cleared before the gradient is applied, leaving a text-only
    // button.
    button->setImage(nullptr, UIControlState::normal);
    button->setImageEdgeInsets({ 0, 0, 0, 0 });
    applySaveButtonGradient(*button);
}

void CarouselDetailVC::viewDidAppear(bool animated)
{
    BaseVC::viewDidAppear(animated);
    std::cout << "DIDAPPEAR" << std::endl;
    // Shows the status bar again on arrival, whatever state the previous screen left it in.
    UIApplication::shared().setStatusBarHidden(false);
}

std::size_t CarouselDetailVC::collectionViewNumberOfItemsInSection(UICollectionView&, std::size_t)
{
    return imageCount();
}

std::shared_ptr<UICollectionViewCell> CarouselDetailVC::collectionViewCellForItemAtIndexPath(
    UICollectionView& collection, const IndexPath& indexPath)
{
    // A dequeued cell that is not a photo page is returned unfilled.
    auto cell = collection.dequeueReusableCell("cell", indexPath);
    auto page = std::dynamic_pointer_cast<PostDetailCell>(cell);
    if (!page)
        return cell;
    // Rows come from imageCount(), so here the image list exists and the row is a valid index into
    // it.
    const auto& images = *postDetail->images;
    setImage(page->imgView.lock(), URL::fromString(images[static_cast<std::size_t>(indexPath.row)]),
        UIImage::named("placeholder"));
    // Photo pages never show the video badge; it is hidden on each fill because cells are reused.
    if (auto badge = page->videoBadge.lock())
        badge->setHidden(true);
    return cell;
}

std::optional<CGSize> CarouselDetailVC::collectionViewLayoutSizeForItemAtIndexPath(
    UICollectionView& collection, UICollectionViewFlowLayout&, const IndexPath&)
{
    // Each page is exactly the collection's visible size, so one image fills the view at a time.
    return collection.bounds().size;
}

void CarouselDetailVC::collectionViewDidEndDisplayingCellForItemAtIndexPath(
    UICollectionView& collection, const std::shared_ptr<UICollectionViewCell>&, const IndexPath& indexPath)
{
    // The counter follows the page that stays once the page on record has left the screen.
    auto control = pageControl.lock();
    // A cell leaving that is not the page on record, such as a neighbour scrolled past, changes
    // nothing.
    if (!control || static_cast<long>(indexPath.row) != control->currentPage())
        return;
    auto visible = collection.visibleCells();
    if (visible.empty())
        return;
    // The first visible cell is taken as the settled page: swiping from row 1 to row 2 ends
    // display of row 1, row 2 stays visible, and the label becomes "3/n".
    if (auto shown = collection.indexPathForCell(*visible.front()))
        updatePageCounter(static_cast<long>(shown->row));
}

void CarouselDetailVC::btnBackAct()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void CarouselDetailVC::btnProfileAct() { openAuthorProfile(); }

void CarouselDetailVC::btnBookmarkAct() { bookmarkPost(); }

void CarouselDetailVC::btnSaveAct()
{
    // The save starts only once the connection check calls back, and only if the screen still
    // exists then.
    Reachability::checkConnection(*this, onSelf(&CarouselDetailVC::saveCurrentImage));
}

void CarouselDetailVC::btnSaveAllAct()
{
    Reachability::checkConnection(*this, onSelf(&CarouselDetailVC::saveAllImages));
}

std::shared_ptr<UIImage> CarouselDetailVC::shownImage(long item) const
{
    auto collection = collectionView.lock();
    if (!collection || item < 0)
        return nullptr;
    auto page
        = std::dynamic_pointer_cast<PostDetailCell>(collection->cellForItem({ 0, static_cast<std::size_t>(item) }));
    auto imageView = page ? page->imgView.lock() : nullptr;
    return imageView ? imageView->image() : nullptr;
}

// The history keeps the picture as it appears on screen, so a page still loading or not laid out
// is stored with the placeholder.
void CarouselDetailVC::recordHistoryEntry(long item)
{
    auto thumbnail = shownImage(item);
    recordSavedPost(
        postDetail->id, postDetail->username, thumbnail ? thumbnail : UIImage::named("placeholder"), postUrl);
}

void CarouselDetailVC::saveCurrentImage()
{
    UIApplication::shared().setIdleTimerDisabled(false);
    auto control = pageControl.lock();
    const long index = control ? control->currentPage() : 0;
    // A page index outside the image list, as with an empty post, saves nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= imageCount())
        return;
    const std::string& image = (*postDetail->images)[static_cast<std::size_t>(index)];
    saveContents(*this, { SavedContent { image, image, false, false } }, 0, postUrl, false, false, false);
    // The history entry is written as soon as the run starts, not when the save succeeds.
    recordHistoryEntry(index);
}

void CarouselDetailVC::saveAllImages()
{
    if (imageCount() == 0)
        return;
    auto control = pageControl.lock();
    // One history entry stands for the whole post, with the thumbnail of the page on screen,
    // recorded before the run starts.
    recordHistoryEntry(control ? control->currentPage() : 0);
    std::vector<SavedContent> contents;
    for (const auto& image : *postDetail->images)
        contents.push_back({ image, image, false, false });
    // Items follow the post's image order, which is the order the run saves them in.
    saveContents(*this, std::move(contents), 0, postUrl, false, false, false);
}

void CarouselDetailVC::bookmarkPost()
{
    auto control = pageControl.lock();
    auto picture = shownImage(control ? control->currentPage() : 0);
    // The bookmark's thumbnail is the shown picture turned into stored text, or the post
    // placeholder when that page is not laid out.
    const std::string thumbnail = storedPictureText(picture ? picture : UIImage::named("placeholder-post"));
    SelectCollectionVC::presentOver(*this, VideoModel { thumbnail, postUrl });
}

void CarouselDetailVC::openAuthorProfile()
{
    if (fromProfile)
        return;
    // Without a post or a username, the fixed fallback name is requested instead.
    const std::string username = postDetail ? postDetail->username.value_or("tiktok") : "tiktok";
    requestHomeWhenConnected(*this, username);
}

// Wraps a member action in a callback that holds the screen weakly: the callback does not keep the
// screen alive, and when it fires after the screen is gone it does nothing.
std::function<void()> CarouselDetailVC::onSelf(void (CarouselDetailVC::*action)())
{
    std::weak_ptr<CarouselDetailVC> weakSelf = weakAs<CarouselDetailVC>();
    return [weakSelf, action] {
        if (auto self = weakSelf.lock())
            ((*self).*action)();
    };
}
