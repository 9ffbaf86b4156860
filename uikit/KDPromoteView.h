#pragma once

#include "data/MoveApp.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class UIButton;
class UIImageView;
class UILabel;
class UIViewController;
}

// A full-screen card that promotes another app: its icon, name and subtitle, a title, a description and three
// ways out ("Download Now", "Don't Show Again", close). What it shows and what its buttons act on is the move-app
// promotion of the status record at that moment. Its content comes from the nib "KDPromoteView". Make it with
// makePromoteView; the plain constructor exists for the nib loader.
class KDPromoteView : public platform::UIView {
public:
    static std::shared_ptr<KDPromoteView> makePromoteView(
        const std::shared_ptr<platform::UIViewController>& currentVC, std::function<void()> cancelAction);

    void setUpPromoteView();
    void fillPromotion(const MoveApp& moveApp);
    // Scales the card away over 0.1 s; once that has finished the view leaves its superview, the host's back
    // swipe comes back and `then` runs.
    void dismissPromotion(std::function<void()> then);

    void btnPrimaryAct();
    void btnSecondaryAct();
    void btnCloseAct();

    static void openPromotedApp();
    static void dontShowPromotionAgain();
    // The user-defaults key that remembers a dismissed promotion.
    static std::string dontShowKey(const std::string& dontShowID);

    std::shared_ptr<platform::UIView> contentView;
    std::weak_ptr<platform::UIView> containerView;
    std::weak_ptr<platform::UIImageView> imgViewIcon;
    std::weak_ptr<platform::UILabel> lblAppTitle;
    std::weak_ptr<platform::UILabel> lblAppSubtitle;
    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UILabel> lblDescription;
    std::weak_ptr<platform::UIButton> btnPrimary;
    std::weak_ptr<platform::UIButton> btnSecondary;
    std::weak_ptr<platform::UIButton> btnClose;
    // The controller the view is shown on. Held weakly: the host's view owns this view, so a strong link
    // would keep both alive for ever.
    std::weak_ptr<platform::UIViewController> currentVC;
    std::function<void()> cancelAction;
    std::string kCONTENT_XIB_NAME = "KDPromoteView";

private:
    // A second tap while the card is leaving must not run a second exit.
    bool dismissing_ = false;
};

// Shows the promotion over the host's whole screen: it scales in over 0.2 s, and the host's back swipe is off
// until it closes. `cancelAction` runs only after the close button.
std::shared_ptr<KDPromoteView> showPromoteView(
    platform::UIViewController& host, std::function<void()> cancelAction = {});
