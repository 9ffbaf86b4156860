#pragma once

#include "platform/ui/UIBlurEffect.h"
#include "platform/ui/UIView.h"

#include <optional>

namespace platform {

// A view that blurs what lies behind it; its content goes into `contentView`.
class UIVisualEffectView : public UIView {
public:
    UIVisualEffectView() = default;
    explicit UIVisualEffectView(std::optional<UIBlurEffect> effect)
        : effect_(effect)
    {
    }

    const std::optional<UIBlurEffect>& effect() const { return effect_; }
    void setEffect(std::optional<UIBlurEffect> effect) { effect_ = effect; }
    std::shared_ptr<UIView> contentView();

    void layoutSubviews() override;
    void describe(std::ostream& out) const override;

private:
    std::optional<UIBlurEffect> effect_;
    std::shared_ptr<UIView> content_;
};

} // namespace platform
