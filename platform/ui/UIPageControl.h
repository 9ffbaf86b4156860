#pragma once

#include "platform/ui/UIColor.h"
#include "platform/ui/UIControl.h"

#include <optional>

namespace platform {

// A row of page dots; `currentPage` stays within the pages.
class UIPageControl : public UIControl {
public:
    long numberOfPages() const { return pages_; }
    void setNumberOfPages(long pages);
    long currentPage() const { return current_; }
    void setCurrentPage(long page);
    bool hidesForSinglePage() const { return hidesForSingle_; }
    void setHidesForSinglePage(bool hides) { hidesForSingle_ = hides; }
    // The dots' colours; unset, the dots are white (the current one solid), for pictures behind them.
    const std::optional<UIColor>& pageIndicatorTintColor() const { return pageTint_; }
    void setPageIndicatorTintColor(std::optional<UIColor> colour) { pageTint_ = std::move(colour); }
    const std::optional<UIColor>& currentPageIndicatorTintColor() const { return currentPageTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<UIColor> colour) { currentPageTint_ = std::move(colour); }

    void describe(std::ostream& out) const override;

private:
    long pages_ = 0;
    long current_ = 0;
    bool hidesForSingle_ = false;
    std::optional<UIColor> pageTint_;
    std::optional<UIColor> currentPageTint_;
};

} // namespace platform
