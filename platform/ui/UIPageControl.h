#pragma once

#include "platform/ui/UIControl.h"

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

    void describe(std::ostream& out) const override;

private:
    long pages_ = 0;
    long current_ = 0;
    bool hidesForSingle_ = false;
};

} // namespace platform
