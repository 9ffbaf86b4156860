#pragma once

#include "platform/ui/UIView.h"

#include <memory>
#include <vector>

namespace platform {

// Lays its arranged subviews out one after another along its axis, each filling the cross axis. An
// arranged view's length is its fixed size constraint, else its intrinsic size, else its current frame;
// hidden arranged views take no room.
class UIStackView : public UIView {
public:
    enum class Axis { horizontal, vertical };

    Axis axis() const { return axis_; }
    void setAxis(Axis axis);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    const std::vector<std::shared_ptr<UIView>>& arrangedSubviews() const { return arranged_; }
    void addArrangedSubview(const std::shared_ptr<UIView>& view);
    void removeArrangedSubview(const std::shared_ptr<UIView>& view);

    void layoutSubviews() override;
    // The length the arranged views need along the axis.
    double contentLength() const;

private:
    double lengthOf(const UIView& view) const;

    Axis axis_ = Axis::vertical;
    double spacing_ = 0;
    std::vector<std::shared_ptr<UIView>> arranged_;
};

} // namespace platform
