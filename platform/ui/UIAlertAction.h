/*
 * Declares one alert choice: its optional title, style, handler and enabled flag, plus a weak link
 * to the button that shows it, which only UIAlertController, as friend, sets.
 */
#pragma once

#include "platform/foundation/NSObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class UIButton;

// One choice of an alert or action sheet.
class UIAlertAction : public NSObject {
public:
    enum class Style { defaultStyle, cancel, destructive };
    using Handler = std::function<void(const std::shared_ptr<UIAlertAction>&)>;

    static std::shared_ptr<UIAlertAction> make(std::optional<std::string> title, Style style, Handler handler = {});

    const std::optional<std::string>& title() const { return title_; }
    Style style() const { return style_; }
    const Handler& handler() const { return handler_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

private:
    friend class UIAlertController;
    std::optional<std::string> title_;
    Style style_ = Style::defaultStyle;
    Handler handler_;
    bool enabled_ = true;
    // Weak so the action does not keep its button alive; setEnabled reaches the button only while
    // something else still owns it.
    std::weak_ptr<UIButton> button_;
};

} // namespace platform
