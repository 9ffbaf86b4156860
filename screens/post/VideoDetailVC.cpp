/*
 * Shows one video post and carries out its buttons. Each appearance fills the texts, author
 * picture, thumbnail and username from postDetail, and shows Save HD only when the app status
 * allows it. Save and Save HD pass a connection check, hand the post's addresses to the save flow
 * and put the post at the head of the saved-posts history; on a screen opened from a feed, Save HD
 * first asks the backend for the post again under a loading overlay. Bookmark offers the
 * collection picker, and the author button asks for the author's home.
 */
#include "screens/post/VideoDetailVC.h"

#include "app/ZPNavigationController.h"
#include "backend/NetworkUtil.h"
#include "backend/Reachability.h"
#include "data/StatusBase.h"
#include "platform/foundation/URL.h"
#include "platform/services/ImageViewLoading.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "saving/SaveFlow.h"
#include "screens/collections/SelectCollectionVC.h"
#include "screens/find/HomeRouter.h"
#include "screens/post/SaveButtonGradient.h"
#include "screens/post/SavedPostHistory.h"
#include "uikit/LoadingOverlay.h"

#include <iostream>

using namespace platform;

QV_REGISTER_CLASS(VideoDetailVC, BaseVC)
{
    c.outlet("lblTitle", &VideoDetailVC::lblTitle)
        .outlet("imgViewUser", &VideoDetailVC::imgViewUser)
        .outlet("lblUsername", &VideoDetailVC::lblUsername)
        .outlet("imgViewThumbnail", &VideoDetailVC::imgViewThumbnail)
        .outlet("btnSave", &VideoDetailVC::btnSave)
        .outlet("btnSaveHd", &VideoDetailVC::btnSaveHd)
        .action("btnBackAct:", &VideoDetailVC::btnBackAct)
        .action("btnBookmarkAct:", &VideoDetailVC::btnBookmarkAct)
        .action("btnSaveAct:", &VideoDetailVC::btnSaveAct)
        .action("btnSaveHdAct:", &VideoDetailVC::btnSaveHdAct)
        .action("btnProfileAct:", &VideoDetailVC::btnProfileAct);
}

void VideoDetailVC::viewWillAppear(bool animated)
{
    BaseVC::viewWillAppear(animated);
    applyTexts();
    // Runs on each appearance, so a detail replaced by an HD refresh shows the next time the
    // screen appears.
    showPost();
    configureSaveHdButton();
    // Only the app's own navigation controller takes the status bar style; under any other one the
    // style is left as it is.
    if (auto navigation = std::dynamic_pointer_cast<ZPNavigationController>(navigationController())) {
        navigation->statusBarStyle = UIStatusBarStyle::lightContent;
        navigation->setNeedsStatusBarAppearanceUpdate();
    }
}

void VideoDetailVC::viewDidAppear(bool animated)
{
    BaseVC::viewDidAppear(animated);
    std::cout << "DIDAPPEAR" << std::endl;
    UIApplication::shared().setStatusBarHidden(false);
}

void VideoDetailVC::applyTexts()
{
    if (auto label = lblTitle.lock())
        label->setText("Preview");
    for (const auto& outlet : { btnSave, btnSaveHd })
        if (auto button = outlet.lock())
            button->setTitle("Save", UIControlState::normal);
}

void VideoDetailVC::showPost()
{
    // A text that forms no URL leaves the placeholder on show.
    setImage(
        imgViewUser.lock(), URL::fromString(postDetail.profilePicURL.value_or("")), UIImage::named("user-placeholder"));
    setImage(
        imgViewThumbnail.lock(), URL::fromString(postDetail.imgUrl.value_or("")), UIImage::named("tiktok-placeholder"));
    if (auto label = lblUsername.lock())
        label->setText(postDetail.username);
}

void VideoDetailVC::configureSaveHdButton()
{
    auto button = btnSaveHd.lock();
    if (!button)
        return;
    // An absent saveHQ flag counts as off.
    if (!appStatus.saveHQ.value_or(false)) {
        button->setHidden(true);
        return;
    }
    button->setHidden(false);
    applySaveButtonGradient(*button);
    // Raised above the gradient so the button's icon stays visible.
    if (auto image = button->imageView())
        button->bringSubviewToFront(image);
}

void VideoDetailVC::btnBackAct()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void VideoDetailVC::btnBookmarkAct() { bookmarkPost(); }

// Through onSelf, a connection check that ends after the screen has gone saves nothing.
void VideoDetailVC::btnSaveAct() { Reachability::checkConnection(*this, onSelf(&VideoDetailVC::saveTapped)); }

void VideoDetailVC::btnSaveHdAct() { Reachability::checkConnection(*this, onSelf(&VideoDetailVC::saveHdTapped)); }

void VideoDetailVC::btnProfileAct() { openAuthorProfile(); }

void VideoDetailVC::saveTapped() { saveVideo(false); }

void VideoDetailVC::saveHdTapped()
{
    // A screen not opened from a feed saves HD at once with the addresses it already has.
    if (!fromProfile) {
        saveVideo(true);
        return;
    }
    // A feed item carries no HD address that can be trusted to still work: ask for the post again first.
    showLoadingOverlay(*view());
    // The answer may come after the screen has gone, so only a weak pointer is captured.
    std::weak_ptr<VideoDetailVC> weakSelf = weakAs<VideoDetailVC>();
    NetworkUtil::requestHomeResponse(postUrl, [weakSelf](std::optional<HomeInputBase> answer) {
        if (auto self = weakSelf.lock())
            self->handleHdRefresh(answer);
        else
            removeLoadingOverlay(); // nothing is saved, but the window must take touches again
    });
}

void VideoDetailVC::handleHdRefresh(const std::optional<HomeInputBase>& answer)
{
    // The overlay comes off before any check, so every answer that reaches a live screen frees the
    // window.
    removeLoadingOverlay(*this);
    // Any answer but a single video ends here with nothing saved.
    if (!answer || answer->responseType != "single-video")
        return;
    const auto& response = answer->postResponse;
    // A missing detail, or a username that is the empty text, keeps the old detail; a missing
    // username does not compare equal to "", so it counts as OK. Either way the save goes ahead.
    if (!response || !response->postDetail || response->postDetail->username == "") {
        std::cout << "THIS HD STATUS: ERROR" << std::endl;
    } else {
        std::cout << "THIS HD STATUS: OK" << std::endl;
        postDetail = *response->postDetail;
    }
    saveVideo(true);
}

void VideoDetailVC::saveVideo(bool isHD)
{
    // Lets the device's idle timer run again.
    UIApplication::shared().setIdleTimerDisabled(false);
    const std::string noWatermark = postDetail.noWMUrl.value_or("");
    // Save HD gives the HD address first; plain Save gives the no-watermark address in both
    // places. A missing address becomes the empty text.
    const std::string first = isHD ? postDetail.hdUrl.value_or("") : noWatermark;
    saveContents(*this, { SavedContent { first, noWatermark, true, isHD } }, 0, postUrl, false, false, false);

    auto thumbnailView = imgViewThumbnail.lock();
    auto thumbnail = thumbnailView ? thumbnailView->image() : nullptr;
    // The post is recorded right after the save is started; without a shown thumbnail the
    // placeholder picture is stored.
    recordSavedPost(
        postDetail.id, postDetail.username, thumbnail ? thumbnail : UIImage::named("tiktok-placeholder"), postUrl);
}

void VideoDetailVC::bookmarkPost()
{
    auto thumbnailView = imgViewThumbnail.lock();
    auto picture = thumbnailView ? thumbnailView->image() : nullptr;
    // The bookmark takes the shown thumbnail, or a placeholder other than the one saving uses, as
    // base64 JPEG text.
    const std::string thumbnail = storedPictureText(picture ? picture : UIImage::named("video-detail-placeholder"));
    SelectCollectionVC::presentOver(*this, VideoModel { thumbnail, postUrl });
}

void VideoDetailVC::openAuthorProfile()
{
    // On a screen opened from a feed the author button does nothing.
    if (fromProfile)
        return;
    // A missing username falls back to "tiktok", as saved-post entries do.
    const std::string username = postDetail.username.value_or("tiktok");
    requestHomeWhenConnected(*this, username);
}

std::function<void()> VideoDetailVC::onSelf(void (VideoDetailVC::*action)())
{
    // Only a weak pointer is held, so the action neither keeps the screen alive nor runs once it
    // has gone; on a live screen the member pointer is called on it.
    std::weak_ptr<VideoDetailVC> weakSelf = weakAs<VideoDetailVC>();
    return [weakSelf, action] {
        if (auto self = weakSelf.lock())
            ((*self).*action)();
    };
}
