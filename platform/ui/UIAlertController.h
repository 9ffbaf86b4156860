#pragma once

#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A system alert or action sheet: a title, a message, text fields (alerts only) and actions. Choosing an
// enabled action dismisses the alert (animated) and runs the action's handler once the alert is gone.
// Its view shows the texts, fields (each in its box) and one button per action; callers may add views of their
// own to it. The card is laid out again whenever what it holds changes, for the window and the tests alike.
class UIAlertController : public UIViewController {
public:
    enum class Style { actionSheet, alert };

    static std::shared_ptr<UIAlertController> make(
        std::optional<std::string> title, std::optional<std::string> message, Style style);

    const std::optional<std::string>& alertTitle() const { return alertTitle_; }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    Style preferredStyle() const { return style_; }

    void addAction(const std::shared_ptr<UIAlertAction>& action);
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }
    std::shared_ptr<UIAlertAction> actionTitled(const std::string& title) const;
    // Adds a text field and runs `configure` on it at once.
    void addTextField(const std::function<void(UITextField&)>& configure);
    const std::vector<std::shared_ptr<UITextField>>& textFields() const { return textFields_; }

    // The button that shows the action on the alert's view (null before the view is loaded).
    std::shared_ptr<UIButton> buttonFor(const UIAlertAction& action) const;
    // The action a person's Escape chooses: the one of cancel style; null when there is none.
    std::shared_ptr<UIAlertAction> cancelAction() const;
    // What a tap on the action's button does; false when the action is not enabled or not this alert's.
    bool chooseAction(const std::shared_ptr<UIAlertAction>& action);

    void loadView() override;
    void viewWillLayoutSubviews() override;
    std::optional<CGRect> preferredPresentedFrame(CGRect container) override;
    void viewDidAppear(bool animated) override;

private:
    std::shared_ptr<UIButton> makeButton(const std::shared_ptr<UIAlertAction>& action);
    void layoutCard(std::optional<CGRect> area = std::nullopt);
    // Places a sheet's cancel button on a card of its own below the others; the height laid out so far.
    double placeCancelCard(UIButton& button, double width, double y);

    std::optional<std::string> alertTitle_;
    std::optional<std::string> message_;
    Style style_ = Style::alert;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::vector<std::shared_ptr<UITextField>> textFields_;
    std::vector<std::shared_ptr<UIView>> fieldBoxes_;
    std::shared_ptr<UILabel> titleLabel_, messageLabel_;
    std::shared_ptr<UIView> actionsCard_; // behind a sheet's other actions when its cancel stands apart
    bool choosing_ = false;
};

} // namespace platform
