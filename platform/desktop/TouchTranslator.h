#pragma once

#include "platform/ui/CGGeometry.h"
#include "platform/ui/ContainerDrag.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class UIScrollView;
class UITableView;
class UITextField;
class UIView;
class UIWindow;

// Turns a pointer and a keyboard into what a person does on the phone, in the window's points: a press and
// release in place is a tap (the platform's hit testing decides what it reaches); a drag scrolls the list
// under it, opens a row's trailing actions, pages a horizontal pager or is taken by a container (from the
// left edge the back swipe, on a sheet a pull downwards: ContainerDrag); the wheel scrolls; keys go to the
// first responder (the editing keys of a desktop field: Delete, Home, End, Shift to select, cut, copy,
// paste), and Escape with no field editing closes the sheet on top.
class TouchTranslator {
public:
    static constexpr double dragThreshold = 8; // points a press moves before it is a drag

    explicit TouchTranslator(std::shared_ptr<UIWindow> window);

    void press(CGPoint point);
    void move(CGPoint point);
    void release(CGPoint point);
    void wheel(CGPoint point, double deltaX, double deltaY);
    // A tap at `point` (press and release in place).
    void tap(CGPoint point);

    // Keyboard. Each returns false when no field takes the keys.
    bool typeText(const std::string& text);
    bool backspace();
    // The delete-forward key.
    bool deleteForward();
    bool returnKey();
    bool escape();
    bool selectAll();
    // The selected text of the focused field (for copying), absent when nothing is selected.
    std::optional<std::string> selectedText() const;
    // Removes the selected text through the field's editing (its delegate may refuse) and gives it back for
    // the clipboard; absent when nothing was removed.
    std::optional<std::string> cutSelection();
    // The arrows: by characters, or (`toEnd`) Home and End. With `extend` (Shift) the selection grows or
    // shrinks at its moving end while the end where it began stays; without, a selection collapses.
    bool moveCaret(int by, bool extend = false);
    bool moveCaretToEdge(bool toEnd, bool extend = false);

private:
    enum class Drag { none, pending, scroll, rowSwipe, container, select, nothing };
    void beginDrag(CGPoint point);
    void dragScroll(CGPoint point);
    void endScroll(CGPoint point);
    void deliverTap(const std::shared_ptr<UIView>& hit, CGPoint point);
    void setPressed(bool pressed);
    // The character gap of the pressed field under `point`.
    std::size_t fieldCharacterAt(const UITextField& field, CGPoint point) const;
    void selectTo(CGPoint point);
    // The caret to `at`; with `extend` the selection's other end stays where it is.
    static void placeCaret(UITextField& field, std::size_t at, bool extend);

    std::shared_ptr<UIWindow> window_;
    Drag drag_ = Drag::none;
    CGPoint start_;
    std::weak_ptr<UIView> hit_;
    std::weak_ptr<UIScrollView> scrolling_;
    CGPoint scrollStart_;
    bool horizontal_ = false;
    std::unique_ptr<ContainerDrag> containerDrag_;
    // A press in a text field: the caret goes where it landed, a drag from there selects.
    std::weak_ptr<UITextField> field_;
    std::size_t fieldAnchor_ = 0;
};

} // namespace platform
