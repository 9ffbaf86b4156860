#include "screens/find/PostDetailRoad.h"

#include "data/VideoModel.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIViewController.h"
#include "screens/collections/SelectCollectionVC.h"
#include "uikit/LoadingOverlay.h"
#include "uikit/PopupPresentation.h"

#include <iostream>
#include <memory>

using platform::UIViewController;

namespace {
constexpr const char* placeholderAsset = "logo-placeholder";

void showNoResult(UIViewController& screen)
{
    const KDPopupDataModel data { "No Result", "Please insert valid TikTok URL.",
        { { platform::Bundle::main().localizedString("OK"), KDPopupColor::blue, KDPopupWeight::bold, {} } },
        KDBackgroundStyle::light };
    showPopup(screen, data, false);
}

// An answer counts as a post unless it says plainly that the post has no author: only a username that is there
// and empty refuses it; a missing post record or username does not.
bool namesAPost(const PostDetailBase& answer)
{
    if (!answer.postDetail || !answer.postDetail->username)
        return true;
    return !answer.postDetail->username->empty();
}

// The picture on a bookmark made from a link alone: the placeholder asset as base64 JPEG text.
std::string placeholderThumbnail()
{
    const auto image = platform::UIImage::named(placeholderAsset);
    if (!image)
        return "";
    const auto jpeg = image->jpegData(0.3);
    if (!jpeg)
        return "";
    return platform::base64Encode(*jpeg);
}

// The alert's message of five line feeds leaves room for the picture placed over it.
void addPlaceholderPicture(platform::UIAlertController& alert)
{
    auto picture = std::make_shared<platform::UIImageView>(platform::UIImage::named(placeholderAsset));
    picture->setClipsToBounds(true);
    picture->layer()->setCornerRadius(6);
    picture->setContentMode(platform::UIViewContentMode::scaleAspectFill);
    picture->setTranslatesAutoresizingMaskIntoConstraints(false);
    const auto alertView = alert.view();
    alertView->addSubview(picture);
    platform::centerXAnchor(picture).constraintEqualTo(platform::centerXAnchor(alertView))->setActive(true);
    platform::topAnchor(picture).constraintEqualTo(platform::topAnchor(alertView), 56)->setActive(true);
    platform::widthAnchor(picture).constraintEqualToConstant(72)->setActive(true);
    platform::heightAnchor(picture).constraintEqualToConstant(72)->setActive(true);
}
} // namespace

NetworkUtil::PostDetailCompletion postDetailCompletion(UIViewController& screen, const std::string& link)
{
    return [weak = screen.weakAs<UIViewController>(), link](std::optional<PostDetailBase> answer) {
        // A screen that has gone has nobody to tell, but the window must take touches again.
        if (auto alive = weak.lock())
            handlePostDetailResult(*alive, link, answer);
        else
            removeLoadingOverlay();
    };
}

void handlePostDetailResult(
    UIViewController& screen, const std::string& link, const std::optional<PostDetailBase>& answer)
{
    removeLoadingOverlay(screen);
    if (!answer) {
        std::cout << "Post detail is nil." << std::endl;
        showNoResult(screen);
        return;
    }
    std::cout << "Post detail is fetched." << std::endl;
    if (namesAPost(*answer)) {
        showAddToBookmarks(screen, link);
        return;
    }
    showNoResult(screen);
}

void showAddToBookmarks(UIViewController& screen, const std::string& link)
{
    auto alert = platform::UIAlertController::make("Post", "\n\n\n\n\n", platform::UIAlertController::Style::alert);
    addPlaceholderPicture(*alert);
    alert->addAction(platform::UIAlertAction::make("Add to Bookmarks", platform::UIAlertAction::Style::defaultStyle,
        [weak = screen.weakAs<UIViewController>(), link](const auto&) {
            if (auto alive = weak.lock())
                presentSelectCollection(*alive, link);
        }));
    alert->addAction(platform::UIAlertAction::make("Cancel", platform::UIAlertAction::Style::cancel));
    screen.present(alert, true);
}

void presentSelectCollection(UIViewController& screen, const std::string& link)
{
    SelectCollectionVC::presentOver(screen, VideoModel { placeholderThumbnail(), link });
}
