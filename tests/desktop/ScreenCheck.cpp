/*
 * Inspects the views on show in a phone window and reports visual flaws as ScreenFlaw records. A
 * Check gathers the shown views once, in paint order, and renders a reference picture when it is
 * built. Its run applies the per-view geometry and text checks, then the card overlap check, then
 * the picture checks. Those checks briefly change an alpha or an enabled state, or insert an
 * underlay, render again, and put each change back. checkScreen runs one Check, and describeFlaws
 * turns its result into one line per flaw.
 */
#include "tests/desktop/ScreenCheck.h"

#include "platform/desktop/FieldGeometry.h"
#include "platform/desktop/PhoneWindow.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "uikit/KDPopupView.h"
#include "uikit/KDPromoteView.h"

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

using namespace platform;

namespace {

constexpr double scale = 1; // points are pixels: enough for every probe, and quick

using ViewList = std::vector<std::shared_ptr<UIView>>;

// Conversions between the UI rect type and Qt's, so that Qt's intersection and containment tests
// can work on window-space frames.
QRectF qtRect(CGRect rect) { return QRectF(rect.minX(), rect.minY(), rect.width(), rect.height()); }
CGRect cgRect(const QRectF& rect) { return { rect.x(), rect.y(), rect.width(), rect.height() }; }
QRectF inWindow(const UIView& view) { return qtRect(frameInWindow(view)); }

// The view's own description, used as the view field of every flaw it gets.
std::string named(const UIView& view)
{
    std::ostringstream out;
    view.describe(out);
    return out.str();
}

// Writes width x height at x,y, for example "10x4 at 3,7".
std::string boxText(const QRect& box)
{
    std::ostringstream out;
    out << box.width() << "x" << box.height() << " at " << box.x() << "," << box.y();
    return out.str();
}

// The views on show, in the order they are painted.
void collectShown(const std::shared_ptr<UIView>& view, ViewList& out)
{
    // A hidden or nearly transparent view is skipped together with its whole subtree.
    if (view->isHidden() || view->alpha() <= 0.01)
        return;
    // Pre-order: a parent comes before its subviews, so a later entry paints over an earlier one.
    out.push_back(view);
    for (const auto& sub : view->subviews())
        collectShown(sub, out);
}

// True when some ancestor, not the view itself, is a T.
template <class T> bool insideA(const UIView& view)
{
    for (auto up = view.superview(); up; up = up->superview())
        if (dynamic_cast<T*>(up.get()))
            return true;
    return false;
}

// The part of a view a person can see: inside the window and every clipping ancestor.
QRectF visiblePart(const UIView& view, const UIWindow& window)
{
    QRectF visible = inWindow(view).intersected(qtRect(window.bounds()));
    // Only clipping ancestors narrow the result; a parent that does not clip lets its children
    // draw past its edges.
    for (auto up = view.superview(); up; up = up->superview())
        if (up->clipsToBounds())
            visible = visible.intersected(inWindow(*up));
    return visible;
}

// Labels with non-empty text, image views with an image, and every control count as content; plain
// container views do not.
bool showsContent(const UIView& view)
{
    if (auto label = dynamic_cast<const UILabel*>(&view))
        return label->text() && !label->text()->empty();
    if (auto image = dynamic_cast<const UIImageView*>(&view))
        return image->image() != nullptr;
    return dynamic_cast<const UIControl*>(&view) != nullptr;
}

// Every check compares against shown_ and picture_, which are captured once in the constructor. A
// check that changes the views must restore them before the next check renders.
class Check {
public:
    Check(PhoneWindow& phone, UIWindow& window)
        : phone_(phone)
        , window_(window)
    {
        // The window itself is the first entry of shown_.
        collectShown(window.sharedAs<UIView>(), shown_);
        picture_ = render();
    }

    // The per-view geometry and text checks run first, then checkCards once over all views, then
    // the checks that render again.
    std::vector<ScreenFlaw> run()
    {
        for (const auto& view : shown_) {
            checkPlace(view);
            checkSize(view);
            checkText(view);
            checkFieldInset(view);
        }
        checkCards();
        for (const auto& view : shown_) {
            if (auto scroll = std::dynamic_pointer_cast<UIScrollView>(view))
                checkScrollContent(scroll);
            if (auto bar = std::dynamic_pointer_cast<UITabBar>(view))
                checkBar(bar);
            if (auto popup = std::dynamic_pointer_cast<KDPopupView>(view))
                checkDimming(popup);
            if (auto control = std::dynamic_pointer_cast<UIControl>(view); control && !control->isEnabled())
                checkDisabledLook(control);
        }
        return std::move(flaws_);
    }

private:
    QImage render() { return phone_.renderSurface(scale); }
    // Records the view's description together with the reason.
    void flaw(const UIView& view, std::string why) { flaws_.push_back({ named(view), std::move(why) }); }

    // A picture with `views` made transparent for a moment.
    QImage renderWithout(const ViewList& views)
    {
        // Saved alphas line up by index with views, so the restore loop below puts each view's own
        // value back.
        std::vector<double> alphas;
        for (const auto& view : views) {
            alphas.push_back(view->alpha());
            view->setAlpha(0);
        }
        QImage picture = render();
        for (std::size_t i = 0; i < views.size(); ++i)
            views[i]->setAlpha(alphas[i]);
        return picture;
    }

    // Outside any scroll view, what shows content lies inside the window.
    void checkPlace(const std::shared_ptr<UIView>& view)
    {
        // Content inside a scroll view is skipped here; checkScrollContent covers it by comparing
        // pictures.
        if (!showsContent(*view) || insideA<UIScrollView>(*view))
            return;
        const QRectF frame = inWindow(*view);
        // A zero-size frame shows nothing; a control at zero size is reported by checkSize
        // instead.
        if (frame.isEmpty())
            return;
        // A half-point tolerance applies: a frame starting at x = -0.3 passes, one at x = -0.6 is
        // reported.
        if (!qtRect(window_.bounds()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(frame))
            flaw(*view, "drawn partly outside the window");
    }

    void checkSize(const std::shared_ptr<UIView>& view)
    {
        if (!dynamic_cast<UIControl*>(view.get()))
            return;
        const QRectF frame = inWindow(*view);
        // Either dimension below one point is reported, for example a 0.5x40 button.
        if (frame.width() < 1 || frame.height() < 1) {
            std::ostringstream size;
            size << "a control on show at zero size (" << frame.width() << "x" << frame.height() << ")";
            flaw(*view, size.str());
        }
    }

    // A label that may wrap shows all the lines its text needs; a single-line label truncates on purpose.
    void checkText(const std::shared_ptr<UIView>& view)
    {
        auto* label = dynamic_cast<UILabel*>(view.get());
        // Any line count other than 1, including 0, is checked.
        if (!label || !label->text() || label->text()->empty() || label->numberOfLines() == 1)
            return;
        const CGRect bounds = label->bounds();
        if (bounds.width() <= 0)
            return;
        // The needed height is measured at the label's current width, with a one-point tolerance:
        // in a 20-point frame, 20.8 passes and 21.5 is reported.
        const double needed = label->sizeThatFits(bounds.width()).height;
        if (needed > bounds.height() + 1) {
            std::ostringstream why;
            why << "its text needs " << needed << " points of height, its frame holds " << bounds.height();
            flaw(*view, why.str());
        }
    }

    // The box a field's text sits in: its own border or background, else the nearest filled view around it.
    static UIView* boxOf(UITextField& field)
    {
        // A box fills when it has a background with alpha above 0.05, or a border with both a
        // width and a colour.
        auto fills = [](UIView& v) {
            return (v.backgroundColor() && v.backgroundColor()->alphaComponent() > 0.05)
                || (v.layer()->borderWidth() > 0 && v.layer()->borderColor());
        };
        if (fills(field))
            return &field;
        // The nearest filled ancestor is taken as the box.
        for (auto up = field.superview(); up; up = up->superview())
            if (fills(*up))
                return up.get();
        return nullptr;
    }

    void checkFieldInset(const std::shared_ptr<UIView>& view)
    {
        auto* field = dynamic_cast<UITextField*>(view.get());
        // A field with no filled view anywhere around it is skipped.
        UIView* box = field ? boxOf(*field) : nullptr;
        if (!box)
            return;
        const CGRect bounds = field->bounds();
        // The geometry is computed in the field's own coordinates, so textRect().left() is an
        // offset inside the field. For a field at x 20, a text offset of 2 and a box at x 16, the
        // gap is 6 and passes. If the field is its own box, the gap is 2 and is reported.
        const FieldGeometry geometry(*field, QRectF(0, 0, bounds.width(), bounds.height()));
        const double gap = inWindow(*field).left() + geometry.textRect().left() - inWindow(*box).left();
        if (gap < 4) {
            std::ostringstream why;
            why << "its text starts " << gap << " points from the left edge of the box it sits in";
            flaw(*view, why.str());
        }
    }

    // The cards a person reads one at a time: popups, alerts and action sheets, the promotion.
    void checkCards()
    {
        std::vector<std::pair<std::shared_ptr<UIView>, std::string>> cards;
        for (const auto& view : shown_) {
            if (auto popup = std::dynamic_pointer_cast<KDPopupView>(view)) {
                // A popup's card is its containerView, counted only while it is visible in the
                // hierarchy.
                auto card = popup->containerView.lock();
                auto title = popup->lblTitle.lock();
                if (card && card->isVisibleInHierarchy())
                    cards.push_back({ card, "popup \"" + (title ? title->text().value_or("") : "") + "\"" });
            } else if (std::dynamic_pointer_cast<KDPromoteView>(view)) {
                cards.push_back({ view, "the promotion" });
            } else if (auto alert = std::dynamic_pointer_cast<UIAlertController>(view->owningViewController());
                       alert && alert->isViewLoaded() && alert->view() == view) {
                cards.push_back({ view, "alert \"" + alert->alertTitle().value_or("") + "\"" });
            }
        }
        // Each pair is tested once, and the later card in paint order is blamed. An overlap of
        // more than one square point is reported, for example 2x1.
        for (std::size_t later = 1; later < cards.size(); ++later)
            for (std::size_t earlier = 0; earlier < later; ++earlier) {
                const QRectF overlap = inWindow(*cards[later].first).intersected(inWindow(*cards[earlier].first));
                if (overlap.width() * overlap.height() > 1)
                    flaw(*cards[later].first, cards[later].second + " is drawn over " + cards[earlier].second);
            }
    }

    // What a scroll view's content draws stays inside the part of the scroll view a person can see.
    void checkScrollContent(const std::shared_ptr<UIScrollView>& scroll)
    {
        // Only direct subviews that are visible are made transparent.
        ViewList content;
        for (const auto& sub : scroll->subviews())
            if (!sub->isHidden() && sub->alpha() > 0.01)
                content.push_back(sub);
        const QRectF visible = visiblePart(*scroll, window_);
        if (content.empty() || visible.isEmpty())
            return;
        // The pixels that change when the content is hidden are exactly what the content paints.
        // Their bounding box must lie within the pixel box of the scroll view's visible part.
        const auto difference = pictureDifference(picture_, renderWithout(content));
        if (difference.pixels > 0 && !pixelBox(cgRect(visible), scale, 1).contains(difference.box))
            flaw(*scroll, "its content draws outside it (changes " + boxText(difference.box) + ")");
    }

    // A bar covers what lies under it: over black and over white it looks (nearly) the same.
    void checkBar(const std::shared_ptr<UITabBar>& bar)
    {
        // A bar owned by a tab bar controller that says its bar is off screen is reported and not
        // probed further.
        auto parent = bar->superview();
        auto tabs = parent ? std::dynamic_pointer_cast<UITabBarController>(parent->owningViewController()) : nullptr;
        if (tabs && !tabs->isTabBarOnScreen()) {
            flaw(*bar, "the tab bar shows while the screen on show hides it");
            return;
        }
        if (!parent)
            return;
        // The underlay takes the bar's frame in the parent's coordinates and is inserted directly
        // below the bar. A picture is rendered over black, then over white, and the underlay is
        // removed each time.
        auto underlay = std::make_shared<UIView>(bar->frame());
        auto over = [&](const UIColor& colour) {
            underlay->setBackgroundColor(colour);
            parent->insertSubviewBelow(underlay, bar);
            QImage picture = render();
            underlay->removeFromSuperview();
            return picture;
        };
        const QImage black = over(UIColor::black()), white = over(UIColor::white());
        // The outermost row and column of pixels are left out of the comparison.
        const QRect box = pixelBox(frameInWindow(*bar), scale).adjusted(1, 1, -1, -1).intersected(black.rect());
        int through = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb a = black.pixel(x, y), b = white.pixel(x, y);
                const int change = std::max(
                    { std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
                // A pixel counts when any channel differs by more than 40 of 255 between the two
                // pictures.
                through += change > 40;
            }
        // The limit is 2% of the box; a 100x50 box allows 100 pixels.
        if (through > box.width() * box.height() / 50)
            flaw(*bar, "what lies under the bar shows through it (" + std::to_string(through) + " pixels)");
    }

    // Nothing draws undimmed over a popup's dimming (outside its card and the card's shadow).
    void checkDimming(const std::shared_ptr<KDPopupView>& popup)
    {
        auto card = popup->containerView.lock();
        std::optional<UIColor> dim;
        if (popup->contentView)
            dim = popup->contentView->backgroundColor();
        if (!card || !dim || dim->alphaComponent() < 0.2)
            return;
        // For a dimming alpha of 0.5 the limit is ceil(127.5) + 8 = 136; a pixel with any channel
        // above it counts as bright.
        const int brightest = static_cast<int>(std::ceil(255 * (1 - dim->alphaComponent()))) + 8;
        const QRect area = pixelBox(cgRect(visiblePart(*popup, window_)), scale).intersected(picture_.rect());
        // The card's pixel box is widened so that the card and its shadow are left out of the
        // count.
        const QRect cardBox = pixelBox(frameInWindow(*card), scale, 12);
        int bright = 0;
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = picture_.pixel(x, y);
                if (!cardBox.contains(x, y) && std::max({ qRed(p), qGreen(p), qBlue(p) }) > brightest) {
                    ++bright;
                    // The box grows to enclose every bright pixel; the first union turns the empty
                    // rect into that 1x1 pixel.
                    box |= QRect(x, y, 1, 1);
                }
            }
        // Twenty bright pixels or fewer are tolerated.
        if (bright <= 20)
            return;
        // Name what draws there: the last view painted over the middle of the bright part, outside the popup.
        const CGPoint middle { box.center().x() / scale, box.center().y() / scale };
        std::string what = "something";
        // Walking in reverse paint order finds the topmost view at that point, leaving out the
        // popup and its descendants.
        for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
            if (!(*it)->isDescendantOf(popup.get()) && *it != popup
                && inWindow(**it).contains(QPointF(middle.x, middle.y))) {
                what = named(**it);
                break;
            }
        flaw(*popup,
            what + " draws over the popup's dimming (" + std::to_string(bright) + " bright pixels, " + boxText(box)
                + ")");
    }

    // Only disabled controls reach this check. The control is drawn enabled once and then disabled
    // again, and that picture is compared with the reference, which was taken while it was
    // disabled, within its frame.
    void checkDisabledLook(const std::shared_ptr<UIControl>& control)
    {
        const CGRect frame = frameInWindow(*control);
        if (frame.width() < 1 || frame.height() < 1)
            return;
        control->setEnabled(true);
        const QImage enabled = render();
        control->setEnabled(false);
        if (differingPixels(picture_, enabled, frame, scale) == 0)
            flaw(*control, "disabled, but drawn exactly as when enabled");
    }

    PhoneWindow& phone_;
    UIWindow& window_;
    ViewList shown_;
    QImage picture_;
    std::vector<ScreenFlaw> flaws_;
};

} // namespace

// Each call builds a fresh Check, so it gathers the views and renders the window anew.
std::vector<ScreenFlaw> checkScreen(PhoneWindow& phone, UIWindow& window) { return Check(phone, window).run(); }

std::string describeFlaws(const std::vector<ScreenFlaw>& flaws)
{
    std::string text;
    // One line per flaw, as view: reason. An empty list gives an empty string.
    for (const auto& f : flaws)
        text += f.view + ": " + f.why + "\n";
    return text;
}
