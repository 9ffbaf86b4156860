#pragma once

#include "platform/ui/CGGeometry.h"
#include "platform/ui/UITableView.h"

#include <QRectF>

class QPainterPath;

class QPainter;

namespace platform {

class AnimationView;
class UIActivityIndicatorView;
class UIImageView;
class UILabel;
class UIPageControl;
class UITabBar;
class UITableView;
class UITextField;
class UIView;
class UIVisualEffectView;

// Paints what a view of a given kind shows of its own, in the view's coordinates: a label's text, an image
// view's picture, a field's text, placeholder, selection and caret, a spinner, a vector animation's frame,
// a tab bar's items, page dots, a blur's tint, and the actions behind a swiped table row.
class ContentPainter {
public:
    // The width each trailing swipe action takes beside its row.
    static constexpr double swipeActionWidth = UITableView::swipeActionWidth;
    static double swipeActionsWidth(const UITableView& table);

    explicit ContentPainter(QPainter& painter);

    // Under the subviews. With `shape`, an image view's picture fills that shape (its rounded corners)
    // instead of relying on a clip.
    void paint(UIView& view, const QRectF& rect, const QPainterPath* shape = nullptr);
    // Over the subviews (a field's caret).
    void paintOverlay(UIView& view, const QRectF& rect);
    // The open swipe's actions at the right end of the cell's row, in the table's content coordinates.
    void paintSwipeActions(const UITableView& table, UIView& cell);

    // Whether the view moves by itself as time passes (a spinning indicator, a playing animation).
    static bool isMoving(const UIView& view);
    // Whether the view draws something of its own besides a picture (text, a spinner, bars, dots, a tint).
    static bool drawsOwnContent(const UIView& view);
    // Whether the view is an image view that shows a picture.
    static bool showsPicture(const UIView& view);

private:
    void paintLabel(const UILabel& label, const QRectF& rect);
    void paintImageView(const UIImageView& view, const QRectF& rect, const QPainterPath* shape);
    void paintTextField(const UITextField& field, const QRectF& rect);
    void paintCaret(const UITextField& field, const QRectF& rect);
    void paintSpinner(const QRectF& rect);
    void paintAnimation(const AnimationView& view);
    void paintTabBar(const UITabBar& bar, const QRectF& rect);
    void paintPageControl(const UIPageControl& control, const QRectF& rect);
    void paintBlur(const UIVisualEffectView& view, const QRectF& rect);

    QPainter& painter_;
};

} // namespace platform
