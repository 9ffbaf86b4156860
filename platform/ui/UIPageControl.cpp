/*
 * Keeps the page count at zero or more and the current page within it, clamping the current page
 * again whenever the count changes.
 */
#include "platform/ui/UIPageControl.h"

#include <algorithm>

namespace platform {

void UIPageControl::setNumberOfPages(long pages)
{
    pages_ = std::max(0L, pages);
    setCurrentPage(current_);
}

// With no pages the range is 0...0, so the current page becomes 0.
void UIPageControl::setCurrentPage(long page) { current_ = std::clamp(page, 0L, std::max(0L, pages_ - 1)); }

void UIPageControl::describe(std::ostream& out) const
{
    UIControl::describe(out);
    out << " page=" << current_ << "/" << pages_;
}

} // namespace platform
