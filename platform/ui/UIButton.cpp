/*
 * Keeps a button's titles, title colours and images per control state, answers the current state's
 * value with the normal state's as fallback, and copies the current values into a title label and
 * image view it creates only when first needed. refresh runs after every change so those subviews
 * follow the state; layoutSubviews either sets picture and title side by side, centred as a pair,
 * or stretches each over the bounds.
 */
#include "platform/ui/UIButton.h"

#include <algorithm>

namespace platform {

// Without this, the title colour of every state, through the normal fallback, would be none.
UIButton::UIButton() { titleColors_[UIControlState::normal] = UIColor::systemBlue(); }

// The exact state first, then normal, then nothing: titles holding only normal "OK" give "OK" for
// highlighted too.
template <class V> std::optional<V> UIButton::lookup(const std::map<UIControlState, V>& values, UIControlState state)
{
    if (auto it = values.find(state); it != values.end())
        return it->second;
    if (auto it = values.find(UIControlState::normal); it != values.end())
        return it->second;
    return std::nullopt;
}

void UIButton::setTitle(std::optional<std::string> title, UIControlState state)
{
    // A null title erases the state's entry, so that state falls back to normal.
    if (title)
        titles_[state] = *title;
    else
        titles_.erase(state);
    refresh();
}

// Unlike currentTitle, no fallback: a state without its own title answers nullopt.
std::optional<std::string> UIButton::title(UIControlState state) const
{
    auto it = titles_.find(state);
    return it == titles_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<std::string> UIButton::currentTitle() const { return lookup(titles_, state()); }

void UIButton::setTitleColor(std::optional<UIColor> color, UIControlState state)
{
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    refresh();
}

// Colours, unlike titles and images read per state, fall back to normal here.
std::optional<UIColor> UIButton::titleColor(UIControlState state) const { return lookup(titleColors_, state); }

void UIButton::setImage(std::shared_ptr<UIImage> image, UIControlState state)
{
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    // The image view is made the first time an image is set and stays even if every image is later
    // removed.
    if (!imageView_ && !images_.empty()) {
        imageView_ = std::make_shared<UIImageView>();
        addSubview(imageView_);
    }
    refresh();
}

std::shared_ptr<UIImage> UIButton::image(UIControlState state) const
{
    auto it = images_.find(state);
    return it == images_.end() ? nullptr : it->second;
}

std::shared_ptr<UIImage> UIButton::currentImage() const { return lookup(images_, state()).value_or(nullptr); }

std::shared_ptr<UILabel> UIButton::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<UILabel>();
        titleLabel_->setTextAlignment(NSTextAlignment::center);
        addSubview(titleLabel_);
        // refresh fills the new label at once with the current title and colour.
        refresh();
    }
    return titleLabel_;
}

void UIButton::setImageEdgeInsets(UIEdgeInsets insets)
{
    imageInsets_ = insets;
    setNeedsLayout();
}

void UIButton::refresh()
{
    if (titleLabel_) {
        titleLabel_->setText(currentTitle());
        // Without any colour for the state or normal, the label keeps whatever colour it had.
        if (auto color = lookup(titleColors_, state()))
            titleLabel_->setTextColor(*color);
    }
    if (imageView_)
        imageView_->setImage(currentImage());
    // Titles set before any label existed create one; titleLabel calls refresh again, which stops
    // here since the label now exists.
    if (!titleLabel_ && !titles_.empty())
        titleLabel();
}

void UIButton::layoutSubviews()
{
    UIControl::layoutSubviews();
    CGRect b = bounds();
    auto image = imageView_ ? imageView_->image() : nullptr;
    // An empty title counts as none, so a button with an image and an empty title takes the
    // image-only path.
    const bool hasTitle = titleLabel_ && titleLabel_->text() && !titleLabel_->text()->empty();
    if (image && hasTitle) {
        // A picture and a title sit side by side, the picture at its own size, centred together; the
        // picture's insets move it as the platform moves it.
        constexpr double spacing = 6;
        const double titleWidth = std::min(b.width(), titleLabel_->intrinsicContentSize().width);
        CGSize picture = image->size();
        // A picture taller than the button scales to its height, keeping its proportions: 40x40 in
        // a button 30 high becomes 30x30.
        if (picture.height > b.height() && picture.height > 0)
            picture = { picture.width * b.height() / picture.height, b.height() };
        // The left edge of the pair: in width 200 with a 30-wide picture, 6 spacing and a 100-wide
        // title, x is 32.
        const double x = (b.width() - picture.width - spacing - titleWidth) / 2;
        // Insets shift the picture by half their difference rather than shrinking it.
        imageView_->setFrame({ x + (imageInsets_.left - imageInsets_.right) / 2,
            (b.height() - picture.height) / 2 + (imageInsets_.top - imageInsets_.bottom) / 2, picture.width,
            picture.height });
        titleLabel_->setFrame({ x + picture.width + spacing, 0, titleWidth, b.height() });
        return;
    }
    if (titleLabel_)
        titleLabel_->setFrame({ 0, 0, b.width(), b.height() });
    // Without a title beside it, the image view fills the bounds less its insets, never below zero
    // size.
    if (imageView_)
        imageView_->setFrame(
            { imageInsets_.left, imageInsets_.top, std::max(0.0, b.width() - imageInsets_.left - imageInsets_.right),
                std::max(0.0, b.height() - imageInsets_.top - imageInsets_.bottom) });
}

} // namespace platform
