#pragma once

#include "app/BaseVC.h"
#include "data/HomeInputBase.h"
#include "data/PostDetail.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class UIButton;
class UIImageView;
class UILabel;
}

// The video post detail: the post's picture and author, Save, Save HD and Bookmark.
class VideoDetailVC : public BaseVC {
public:
    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UIImageView> imgViewUser;
    std::weak_ptr<platform::UILabel> lblUsername;
    std::weak_ptr<platform::UIImageView> imgViewThumbnail;
    std::weak_ptr<platform::UIButton> btnSave;
    std::weak_ptr<platform::UIButton> btnSaveHd;
    PostDetail postDetail;
    std::string postUrl;
    // Set by a feed: Save HD then asks the backend for the post again first, and the author button rests.
    bool fromProfile = false;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void btnBackAct();
    void btnBookmarkAct();
    void btnSaveAct();
    void btnSaveHdAct();
    void btnProfileAct();

    void applyTexts();
    void showPost();
    void configureSaveHdButton();
    void saveTapped();
    void saveHdTapped();
    void handleHdRefresh(const std::optional<HomeInputBase>& answer);
    void saveVideo(bool isHD);
    void bookmarkPost();
    void openAuthorProfile();

private:
    // An action for a popup or a completion that does nothing once this screen has gone.
    std::function<void()> onSelf(void (VideoDetailVC::*action)());
};
