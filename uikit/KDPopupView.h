#pragma once

#include "uikit/KDPopupDataModel.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class UILabel;
class UIStackView;
class UIViewController;
class UIVisualEffectView;
}

// A popup card drawn over a screen: title, description and a vertical list of text buttons. Its content
// comes from the nib "KDPopupView". Make it with makePopupView; the plain constructor exists for the nib
// loader and leaves the view empty.
class KDPopupView : public platform::UIView {
public:
    // Marks a popup overlay on a screen's root view (the save flow and the download progress find it by it).
    static constexpr int popupTag = 78546;

    static std::shared_ptr<KDPopupView> makePopupView(
        const KDPopupDataModel& data, const std::shared_ptr<platform::UIViewController>& currentVC, bool fromVC);

    void buildPopupContent(const KDPopupDataModel& data);
    void applyPopupBackground(KDBackgroundStyle style);
    static platform::UIColor popupButtonColor(KDPopupColor color);
    // Animates the popup away and removes it; `then` runs once it is gone.
    void dismissPopup(std::function<void()> then);

    // Shows the popup when no other popup or alert of its window is on show, else when its turn comes (it lies
    // hidden in place until then). A popup not yet in a window shows at once and takes its turn on joining one.
    void appearOnTurn(bool animated);

    void layoutSubviews() override;
    // On a screen inside the tab frame the popup also dims the tab bar while it is on show.
    void didMoveToWindow() override;
    // Escape taps the popup's "Cancel" button, when it has one.
    bool accessibilityPerformEscape() override;

    std::shared_ptr<platform::UIView> contentView;
    std::weak_ptr<platform::UIView> containerView;
    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UILabel> lblDescription;
    std::weak_ptr<platform::UIStackView> buttonStackView;
    std::weak_ptr<platform::UIVisualEffectView> blurView;
    // The screen the popup is shown on; weak, since the screen's view owns the popup.
    std::weak_ptr<platform::UIViewController> currentVC;
    // True when the popup lives inside the popup screen, which then goes with it.
    bool fromVC = false;
    std::string kCONTENT_XIB_NAME = "KDPopupView";

private:
    std::shared_ptr<platform::UIView> makeSeparator(KDBackgroundStyle style);
    std::shared_ptr<platform::UIView> makeButton(const KDPopupButtonModel& model);
    void layoutCard();
    void appear(bool animated);
    void shadeTabBar();

    // A second tap while the popup is leaving must not run an action again.
    bool dismissing_ = false;
    bool awaitingWindow_ = false;
    std::weak_ptr<platform::UIButton> cancelButton_;
    std::weak_ptr<platform::UIView> barShade_;
};
