/*
 * Turns pointer and key input, given in window points, into touch-like actions on the view tree. A
 * press records the hit view and the field under it. The first move past dragThreshold picks one
 * drag kind for the rest of the gesture: a selection in a field, a container drag, a row swipe or
 * a scroll. A release finishes that kind, or delivers a tap when nothing was dragged. Key methods
 * act on the editing first-responder field, keeping its shown scroll first. The gesture's views
 * are held weakly and forgotten at each release.
 */
#include "platform/desktop/TouchTranslator.h"

#include "platform/desktop/FieldGeometry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TextCharacters.h"
#include "platform/ui/TouchRoute.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"

#include <cmath>

namespace platform {

namespace {
bool scrollsAlong(const UIScrollView& scroll, bool horizontal)
{
    // A disabled or hidden scroll view, or one with no room along that axis (maximum offset 0), is
    // passed over so an outer scroll view can take the drag.
    if (!scroll.isScrollEnabled() || !scroll.isVisibleInHierarchy())
        return false;
    CGPoint max = scroll.maximumContentOffset();
    return horizontal ? max.x > 0 : max.y > 0;
}

// The nearest scroll view from `view` upwards that scrolls in that direction.
std::shared_ptr<UIScrollView> scrollViewFor(std::shared_ptr<UIView> view, bool horizontal)
{
    for (; view; view = view->superview())
        if (auto scroll = std::dynamic_pointer_cast<UIScrollView>(view); scroll && scrollsAlong(*scroll, horizontal))
            return scroll;
    return nullptr;
}

std::shared_ptr<UITextField> focusedField(const UIWindow& window)
{
    auto field = std::dynamic_pointer_cast<UITextField>(window.firstResponder());
    // A first responder that is a field but is not editing counts as no field.
    return field && field->isEditing() ? field : nullptr;
}

// The field keeps the scroll it shows now, before a key or the pointer changes it: its text then moves from
// there only as far as the caret needs, whatever changed it from code in between.
void keepShownScroll(UITextField& field) { field.setTextScroll(FieldGeometry::inBounds(field).scroll()); }

// The focused field, ready for a key to change it.
std::shared_ptr<UITextField> editedField(const UIWindow& window)
{
    auto field = focusedField(window);
    if (field)
        keepShownScroll(*field);
    return field;
}

UITextRange selectionOf(const UITextField& field)
{
    auto count = characterCount(field.text());
    // Without a selection, the caret is taken to be at the end of the text.
    return field.selectedTextRange().value_or(UITextRange { count, count });
}
} // namespace

TouchTranslator::TouchTranslator(std::shared_ptr<UIWindow> window)
    : window_(std::move(window))
{
}

void TouchTranslator::setPressed(bool pressed)
{
    // Only the nearest button above the hit view is considered; a disabled one ends the walk
    // unhighlighted, so a button further up is not lit.
    for (auto v = hit_.lock(); v; v = v->superview())
        if (auto button = std::dynamic_pointer_cast<UIButton>(v)) {
            if (button->isEnabled())
                button->setHighlighted(pressed);
            return;
        }
}

void TouchTranslator::press(CGPoint point)
{
    // Laying out first lets hitTest see current frames.
    window_->layoutIfNeeded();
    containerDrag_.reset(); // a drag whose release never came is given up
    start_ = point;
    drag_ = Drag::pending;
    hit_ = window_->hitTest(point);
    field_.reset();
    // Measured as the field shows now, before a tap begins its editing or moves its caret.
    for (auto v = hit_.lock(); v; v = v->superview())
        if (auto field = std::dynamic_pointer_cast<UITextField>(v)) {
            if (field->isEnabled()) {
                field_ = field;
                keepShownScroll(*field);
                // The character under the press is the anchor for a drag selection and the caret
                // for a tap.
                fieldAnchor_ = fieldCharacterAt(*field, point);
            }
            // The walk stops at the nearest field even when it is disabled, so an enclosing field
            // is never used.
            break;
        }
    setPressed(true);
}

std::size_t TouchTranslator::fieldCharacterAt(const UITextField& field, CGPoint point) const
{
    // Only x is used, because the field shows a single line.
    return FieldGeometry::inBounds(field).characterAt(window_->convertPointToView(point, &field).x);
}

void TouchTranslator::selectTo(CGPoint point)
{
    auto field = field_.lock();
    if (!field || !field->isEditing())
        return;
    keepShownScroll(*field);
    // The selection runs from the anchor to the character under the pointer, in either direction.
    field->selectFrom(fieldAnchor_, fieldCharacterAt(*field, point));
}

void TouchTranslator::move(CGPoint point)
{
    // The distance is Euclidean, so a move of 3 across and 4 down counts as 5. Past the threshold
    // the drag kind is fixed once, and later moves only follow it.
    if (drag_ == Drag::pending && std::hypot(point.x - start_.x, point.y - start_.y) >= dragThreshold) {
        // Un-highlights the pressed button, since a drag is no longer a tap.
        setPressed(false);
        beginDrag(point);
    }
    if (drag_ == Drag::scroll)
        dragScroll(point);
    else if (drag_ == Drag::container)
        containerDrag_->move(point);
    else if (drag_ == Drag::select)
        selectTo(point);
}

void TouchTranslator::beginDrag(CGPoint point)
{
    const double dx = point.x - start_.x, dy = point.y - start_.y;
    // The larger component sets the axis: dx −10, dy 6 is horizontal. A tie counts as vertical.
    horizontal_ = std::fabs(dx) > std::fabs(dy);
    auto hit = hit_.lock();
    // If no case below claims the drag, it is ignored until release.
    drag_ = Drag::nothing;
    // A drag across a field selects its text from where it began, as a finger held in a field does.
    if (auto field = field_.lock(); field && horizontal_) {
        // A field that begins editing here keeps showing its start, where the drag began, not its end.
        if (!field->isEditing() && field->becomeFirstResponder())
            field->setSelectedTextRange(UITextRange { fieldAnchor_, fieldAnchor_ });
        drag_ = Drag::select;
        return;
    }
    // Field selection is tried first, then a container drag, then a row swipe, and scrolling last.
    if ((containerDrag_ = ContainerDrag::begin(*window_, start_, point))) {
        drag_ = Drag::container;
        return;
    }
    // Only a leftward drag swipes a row. The nearest cell whose superview is a table decides; if
    // that table does not accept the swipe, the search stops and the drag may scroll instead.
    if (horizontal_ && dx < 0) {
        for (auto v = hit; v; v = v->superview()) {
            auto cell = std::dynamic_pointer_cast<UITableViewCell>(v);
            auto table = cell ? std::dynamic_pointer_cast<UITableView>(cell->superview()) : nullptr;
            if (!table)
                continue;
            auto ip = table->indexPathForCell(*cell);
            if (ip && table->userSwipeRow(*ip)) {
                drag_ = Drag::rowSwipe;
                return;
            }
            break;
        }
    }
    if (auto scroll = scrollViewFor(hit, horizontal_)) {
        scrolling_ = scroll;
        scrollStart_ = scroll->contentOffset();
        drag_ = Drag::scroll;
    }
}

void TouchTranslator::dragScroll(CGPoint point)
{
    auto scroll = scrolling_.lock();
    if (!scroll)
        return;
    CGPoint max = scroll->maximumContentOffset();
    CGPoint offset = scroll->contentOffset();
    // The offset follows the finger from where the scroll began, along the drag axis only, clamped
    // to 0…max. For example, a start of 100 with the finger moved up 30 gives 130.
    if (horizontal_)
        offset.x = std::clamp(scrollStart_.x - (point.x - start_.x), 0.0, max.x);
    else
        offset.y = std::clamp(scrollStart_.y - (point.y - start_.y), 0.0, max.y);
    scroll->setContentOffset(offset);
}

void TouchTranslator::endScroll(CGPoint point)
{
    auto scroll = scrolling_.lock();
    if (!scroll)
        return;
    // Applies the final position before any paging.
    dragScroll(point);
    if (scroll->isPagingEnabled()) {
        // A pager settles on the page the drag went towards once it moved a fifth of a page.
        CGRect b = scroll->bounds();
        const double page = horizontal_ ? b.width() : b.height();
        if (page > 0) {
            // Example: with a 390 page and a start offset of 780, from is 2. A move of 100 left is
            // more than 78, so the index becomes 3 and the offset 1170 (clamped to max). A move of
            // only 50 stays on page 2.
            const double from = (horizontal_ ? scrollStart_.x : scrollStart_.y) / page;
            const double moved = horizontal_ ? start_.x - point.x : start_.y - point.y;
            double index = std::round(from);
            if (std::fabs(moved) > page / 5)
                index += moved > 0 ? 1 : -1;
            CGPoint max = scroll->maximumContentOffset();
            CGPoint offset = scroll->contentOffset();
            (horizontal_ ? offset.x : offset.y) = std::clamp(index * page, 0.0, horizontal_ ? max.x : max.y);
            scroll->setContentOffset(offset);
        }
    }
    // The scroll stops at once without momentum, so the delegate hears that deceleration ended
    // straight away.
    if (auto delegate = scroll->scrollDelegate().lock())
        delegate->scrollViewDidEndDecelerating(*scroll);
}

void TouchTranslator::release(CGPoint point)
{
    // The state is reset before acting, so code run by the tap sees no gesture in progress.
    const Drag drag = drag_;
    drag_ = Drag::none;
    setPressed(false);
    if (drag == Drag::pending) {
        auto hit = window_->hitTest(point);
        // Only a release over what was pressed is a tap, as a finger lifted elsewhere cancels it.
        auto pressed = hit_.lock();
        // A release over the pressed view, one of its descendants or one of its ancestors counts
        // as a tap.
        if (hit && pressed
            && (hit == pressed || hit->isDescendantOf(pressed.get()) || pressed->isDescendantOf(hit.get())))
            deliverTap(pressed, point);
    } else if (drag == Drag::scroll) {
        endScroll(point);
    } else if (drag == Drag::container) {
        containerDrag_->end(point);
        containerDrag_.reset();
    }
    // Forgets the gesture's views, so the next press starts clean.
    hit_.reset();
    scrolling_.reset();
    field_.reset();
}

void TouchTranslator::tap(CGPoint point)
{
    // A tap has no movement, so it always ends as a pending release and is delivered when the hit
    // view matches.
    press(point);
    release(point);
}

void TouchTranslator::wheel(CGPoint point, double deltaX, double deltaY)
{
    window_->layoutIfNeeded();
    // The dominant axis picks the scroll view, but both deltas are applied, each clamped to 0…max.
    const bool horizontal = std::fabs(deltaX) > std::fabs(deltaY);
    auto scroll = scrollViewFor(window_->hitTest(point), horizontal);
    if (!scroll)
        return;
    CGPoint max = scroll->maximumContentOffset();
    CGPoint offset = scroll->contentOffset();
    // Subtracting means a positive delta (wheel up) moves the content towards its start.
    offset.x = std::clamp(offset.x - deltaX, 0.0, max.x);
    offset.y = std::clamp(offset.y - deltaY, 0.0, max.y);
    scroll->setContentOffset(offset);
    if (auto delegate = scroll->scrollDelegate().lock())
        delegate->scrollViewDidEndDecelerating(*scroll);
}

void TouchTranslator::deliverTap(const std::shared_ptr<UIView>& hit, CGPoint point)
{
    const auto tap = TouchRoute::deliver(*window_, hit, point);
    // When the tap leaves the field the press found editing, the caret goes to the character that
    // was pressed; a tap in any other field is left as the route set it.
    if (tap.field && tap.field->isEditing() && tap.field == field_.lock())
        tap.field->setSelectedTextRange(UITextRange { fieldAnchor_, fieldAnchor_ });
}

bool TouchTranslator::typeText(const std::string& text)
{
    auto field = editedField(*window_);
    if (!field)
        return false;
    // One character at a time, as keys are pressed.
    const std::size_t count = characterCount(text);
    // Inserting one character at a time sends a paste through insertText per character.
    for (std::size_t i = 0; i < count; ++i)
        field->insertText(characterSubstring(text, i, 1));
    return true;
}

bool TouchTranslator::backspace()
{
    auto field = editedField(*window_);
    // Returns true whenever a field is editing, whether or not anything was deleted, so the key
    // counts as handled.
    return field && (field->deleteBackward() || true);
}

bool TouchTranslator::deleteForward()
{
    auto field = editedField(*window_);
    return field && (field->deleteForward() || true);
}

bool TouchTranslator::returnKey()
{
    auto field = focusedField(*window_);
    return field && (field->returnKeyPressed() || true);
}

bool TouchTranslator::escape()
{
    // Only one thing happens per Escape, in this order: the touch route's own escape, then
    // resigning the focused field, then dismissing the top sheet.
    if (TouchRoute::escape(*window_))
        return true;
    if (auto field = focusedField(*window_))
        return field->resignFirstResponder() || true;
    // The sheet on top closes as a pull down would close it.
    auto root = window_->rootViewController();
    auto top = root ? root->topmostVisibleController() : nullptr;
    auto presented = top ? top->rootAncestor() : nullptr;
    return presented && presented->dismissInteractively();
}

bool TouchTranslator::selectAll()
{
    auto field = editedField(*window_);
    if (!field)
        return false;
    // Selects from character 0 to the character count, which covers the whole text.
    field->setSelectedTextRange(UITextRange { 0, characterCount(field->text()) });
    return true;
}

std::optional<std::string> TouchTranslator::selectedText() const
{
    auto field = focusedField(*window_);
    if (!field)
        return std::nullopt;
    UITextRange range = selectionOf(*field);
    // An empty selection gives nullopt, so Copy leaves the clipboard unchanged.
    if (range.length() == 0)
        return std::nullopt;
    return characterSubstring(field->text(), range.start, range.length());
}

std::optional<std::string> TouchTranslator::cutSelection()
{
    auto field = editedField(*window_);
    auto selected = selectedText();
    // With a selection, deleting backwards removes exactly it, through the delegate and the editing events.
    if (!field || !selected || !field->deleteBackward())
        return std::nullopt;
    return selected;
}

void TouchTranslator::placeCaret(UITextField& field, std::size_t at, bool extend)
{
    const UITextRange range = selectionOf(field);
    // When the field reports no caret, the end of the selection is used.
    const std::size_t caret = field.caretPosition().value_or(range.end);
    // When extending, the end of the selection opposite the caret stays fixed. For example, with
    // selection 2..5 and the caret at 5, extending to 6 gives selectFrom(2, 6); with the caret at
    // 2, the anchor is 5.
    field.selectFrom(extend ? (caret == range.start ? range.end : range.start) : at, at);
}

bool TouchTranslator::moveCaret(int by, bool extend)
{
    auto field = editedField(*window_);
    if (!field)
        return false;
    const UITextRange range = selectionOf(*field);
    const auto count = static_cast<long>(characterCount(field->text()));
    long at = 0;
    // When extending, the caret moves by `by` from its current place, clamped to 0…count.
    if (extend)
        at = std::clamp(static_cast<long>(field->caretPosition().value_or(range.end)) + by, 0L, count);
    else // an arrow without Shift collapses a selection to its side before it moves the caret
        at = range.length() > 0 ? static_cast<long>(by < 0 ? range.start : range.end)
                                : std::clamp(static_cast<long>(range.end) + by, 0L, count);
    placeCaret(*field, static_cast<std::size_t>(at), extend);
    return true;
}

bool TouchTranslator::moveCaretToEdge(bool toEnd, bool extend)
{
    auto field = editedField(*window_);
    if (!field)
        return false;
    // Home goes to 0 and End goes to the character count; with Shift, the selection is extended to
    // that edge.
    placeCaret(*field, toEnd ? characterCount(field->text()) : 0, extend);
    return true;
}

} // namespace platform
