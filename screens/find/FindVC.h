#pragma once

#include "app/BaseVC.h"
#include "data/AppPromote.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UITextFieldDelegate.h"
#include "uikit/KDPopupDataModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UIButton;
class UIImageView;
class UILabel;
class UITextField;
class UIView;
}

// The root screen of the first tab: one field for a post link (or, in full mode, a username) and "Find". It
// watches the pasteboard for a link to paste and for promotion keywords, and at its first load it offers the
// status record's move-app promotion, the update prompt and the maintenance notice.
class FindVC : public BaseVC, public platform::UITextFieldDelegate {
public:
    ~FindVC() override;

    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UIView> topView;
    std::weak_ptr<platform::UITextField> textField;
    std::weak_ptr<platform::UIButton> btnFind;
    std::weak_ptr<platform::UIButton> btnPaste;
    std::weak_ptr<platform::UIButton> btnHistory;
    std::weak_ptr<platform::UIButton> btnClear;
    std::weak_ptr<platform::UIImageView> imgLogoView;
    std::weak_ptr<platform::UIButton> btnMail;
    // Once a keyword promotion has been offered, the pasteboard offers none again for the life of the screen.
    bool showedAppPromote = false;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void btnFindAct();
    void btnPasteAct();
    void btnClearAct();
    void btnHistoryAct();
    void btnSupportAct();
    void dismissKeyboard();
    void urlDidChangedWith_textField();
    bool textFieldShouldReturn(platform::UITextField& field) override;
    void applicationDidBecomeActiveWithNotification(const platform::Notification& notification);

    void checkLaunchPromotions();
    void showMoveApp();
    void checkUpdateAndMaintenance();
    void checkForUpdate();
    static void openStorePage();
    void updateHistoryButton();
    void styleTextField();
    void applyFindTitles();
    void checkClipboard();
    static std::optional<AppPromote> findAppPromote(const std::string& text);
    void showAppPromote(const AppPromote& promotion);
    static void openAppPromote(const AppPromote& promotion);
    void onFindPressed();
    void find();

private:
    std::string fieldText() const;
    void setRightInset(double width);
    void showMessage(const std::string& title);
    void showFindPopup(const KDPopupDataModel& data);
    // Work for later that holds the screen weakly and does nothing once it is gone.
    std::function<void()> later(std::function<void(FindVC&)> step);
    static void openLinkText(const std::string& text);

    // Popups raised while the screen is loading, before its view is in a window (where nothing can be
    // presented yet): they are shown when the screen appears.
    std::vector<KDPopupDataModel> waitingPopups_;
};
