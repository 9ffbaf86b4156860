#pragma once

#include "platform/ui/UIView.h"

#include <memory>

namespace platform {

class UIScrollView;

// What a scroll view tells its delegate; every method is optional.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView&) { }
    virtual void scrollViewDidEndDecelerating(UIScrollView&) { }
};

// A view whose bounds origin is the scroll position over a larger content.
class UIScrollView : public UIView {
public:
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset, bool animated = false);
    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size) { contentSize_ = size; }
    // The largest offset that still shows content (0 when the content fits).
    CGPoint maximumContentOffset() const;
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool paging) { paging_ = paging; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

    std::weak_ptr<UIScrollViewDelegate> scrollDelegate() const { return scrollDelegate_; }
    void setScrollDelegate(std::weak_ptr<UIScrollViewDelegate> delegate) { scrollDelegate_ = std::move(delegate); }

    void setBounds(CGRect bounds) override;

protected:
    // Runs at every change of the scroll position, before the delegate hears of it.
    virtual void scrollPositionChanged() { }

private:
    CGSize contentSize_;
    bool paging_ = false;
    bool scrollEnabled_ = true;
    std::weak_ptr<UIScrollViewDelegate> scrollDelegate_;
};

} // namespace platform
