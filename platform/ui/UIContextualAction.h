#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class UIView;

// An action shown when a person swipes a table row. The handler must call its completion with whether
// the action was performed; the swipe closes then.
class UIContextualAction : public NSObject {
public:
    enum class Style { normal, destructive };
    using Completion = std::function<void(bool performed)>;
    using Handler = std::function<void(UIContextualAction&, UIView& sourceView, Completion)>;

    static std::shared_ptr<UIContextualAction> make(Style style, std::optional<std::string> title, Handler handler)
    {
        auto a = std::make_shared<UIContextualAction>();
        a->style_ = style;
        a->title_ = std::move(title);
        a->handler_ = std::move(handler);
        return a;
    }

    Style style() const { return style_; }
    const std::optional<std::string>& title() const { return title_; }
    const Handler& handler() const { return handler_; }
    std::shared_ptr<UIImage> image;
    std::optional<UIColor> backgroundColor;

private:
    Style style_ = Style::normal;
    std::optional<std::string> title_;
    Handler handler_;
};

// The swipe actions of one row, the first nearest the row's edge.
struct UISwipeActionsConfiguration {
    std::vector<std::shared_ptr<UIContextualAction>> actions;
    bool performsFirstActionWithFullSwipe = true;

    static std::shared_ptr<UISwipeActionsConfiguration> make(std::vector<std::shared_ptr<UIContextualAction>> actions)
    {
        auto c = std::make_shared<UISwipeActionsConfiguration>();
        c->actions = std::move(actions);
        return c;
    }
};

} // namespace platform
