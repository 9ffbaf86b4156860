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

// A view whose bounds origin is the scroll position over a larger content. It clips to its bounds, as the
// platform's scroll views do, so content that scrolls out of it is not drawn over what lies around it.
class UIScrollView : public UIView {
public:
    // Whether the bars laid over the scroll view add to its content inset.
    enum class ContentInsetAdjustmentBehavior { automatic, never };

    UIScrollView();

    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset, bool animated = false);
    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size) { contentSize_ = size; }
    // The largest offset that still shows content (0 when the content fits), counting the bottom and right
    // insets: the end of the content can be scrolled clear of a bar over the scroll view.
    CGPoint maximumContentOffset() const;
    // `offset` moved inside 0...maximumContentOffset().
    CGPoint clampedContentOffset(CGPoint offset) const;
    // Room past the end of the content, set by the owner.
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(UIEdgeInsets inset) { contentInset_ = inset; }
    ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return adjustment_; }
    void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior) { adjustment_ = behavior; }
    // The content inset plus, when adjusted automatically, the part of the scroll view that a tab bar on show
    // covers at its bottom.
    UIEdgeInsets adjustedContentInset() const;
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
    UIEdgeInsets contentInset_;
    ContentInsetAdjustmentBehavior adjustment_ = ContentInsetAdjustmentBehavior::automatic;
    bool paging_ = false;
    bool scrollEnabled_ = true;
    std::weak_ptr<UIScrollViewDelegate> scrollDelegate_;
};

} // namespace platform
