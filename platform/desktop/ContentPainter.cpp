/*
 * Paints the content of UI views with a QPainter. paint picks a routine by the view's dynamic
 * type, paintOverlay adds a text field's caret on top, and paintSwipeActions draws the buttons
 * behind a swiped table row. The static checks drawsOwnContent, showsPicture and isMoving let a
 * caller decide which views this painter draws and which need repainting over time. Text goes
 * through FontBook and TextLines, pictures through ImageBook. Routines that change the clip or the
 * transform wrap that in save and restore.
 */
#include "platform/desktop/ContentPainter.h"

#include "platform/desktop/FieldGeometry.h"
#include "platform/desktop/FontBook.h"
#include "platform/desktop/ImageBook.h"
#include "platform/desktop/PaintColours.h"
#include "platform/desktop/TextLines.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnimationView.h"
#include "platform/ui/TextCharacters.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UITabBarItem.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIVisualEffectView.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace platform {

namespace {
Qt::Alignment horizontalAlignment(NSTextAlignment alignment)
{
    // Only center and right are mapped; every other alignment is drawn left-aligned.
    switch (alignment) {
    case NSTextAlignment::center:
        return Qt::AlignHCenter;
    case NSTextAlignment::right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

double alignedX(Qt::Alignment alignment, const QRectF& rect, double width)
{
    if (alignment & Qt::AlignHCenter)
        return rect.left() + (rect.width() - width) / 2;
    if (alignment & Qt::AlignRight)
        return rect.right() - width;
    return rect.left();
}

// Where an image of `size` lies in `rect` under a content mode.
QRectF imageRect(UIViewContentMode mode, const QRectF& rect, QSizeF size)
{
    // An empty size would divide by zero in the scale factors below.
    if (size.isEmpty())
        return {};
    // Rect 200x100 and image 400x400 give sx 0.5 and sy 0.25. Fit takes 0.25 (100x100, centred);
    // fill takes 0.5 (200x200, jutting 50 above and below).
    const double sx = rect.width() / size.width(), sy = rect.height() / size.height();
    auto centred = [&](double scale) {
        QSizeF s = size * scale;
        return QRectF(rect.center().x() - s.width() / 2, rect.center().y() - s.height() / 2, s.width(), s.height());
    };
    switch (mode) {
    case UIViewContentMode::scaleToFill:
        return rect;
    case UIViewContentMode::scaleAspectFit:
        return centred(std::min(sx, sy));
    case UIViewContentMode::scaleAspectFill:
        return centred(std::max(sx, sy));
    case UIViewContentMode::center:
        return centred(1);
    // The edge modes keep the image's own size and only choose where it sits.
    case UIViewContentMode::top:
        return QRectF(rect.center().x() - size.width() / 2, rect.top(), size.width(), size.height());
    case UIViewContentMode::bottom:
        return QRectF(rect.center().x() - size.width() / 2, rect.bottom() - size.height(), size.width(), size.height());
    case UIViewContentMode::left:
        return QRectF(rect.left(), rect.center().y() - size.height() / 2, size.width(), size.height());
    case UIViewContentMode::right:
        return QRectF(rect.right() - size.width(), rect.center().y() - size.height() / 2, size.width(), size.height());
    }
    // A mode not listed above fills the rect.
    return rect;
}

// The card a row shows inset within it: the one shown view of its content with a colour of its own that
// leaves some of the row's height free; none when the row draws edge to edge.
std::shared_ptr<UIView> rowCard(UIView& cell)
{
    auto* row = dynamic_cast<UITableViewCell*>(&cell);
    auto content = row ? row->contentView() : nullptr;
    // Views that are no table cell, or cells without content, have no card.
    if (!content)
        return nullptr;
    std::shared_ptr<UIView> card;
    for (const auto& sub : content->subviews()) {
        const auto& colour = sub->backgroundColor();
        // Hidden subviews and those with no colour or a fully transparent one do not count as a
        // card.
        if (sub->isHidden() || !colour || colour->alphaComponent() <= 0)
            continue;
        if (card)
            return nullptr;
        card = sub;
    }
    // A card as tall as the row means the row draws edge to edge.
    if (!card || card->frame().height() >= cell.bounds().height())
        return nullptr;
    // The card's frame is in the content's coordinates; the content fills the row.
    return content->frame().minY() == 0 ? card : nullptr;
}
} // namespace

ContentPainter::ContentPainter(QPainter& painter)
    : painter_(painter)
{
}

double ContentPainter::swipeActionsWidth(const UITableView& table)
{
    return table.swipeActionsWidth();
}

bool ContentPainter::isMoving(const UIView& view)
{
    // Only an animating spinner or a playing animation reports motion.
    if (auto* spinner = dynamic_cast<const UIActivityIndicatorView*>(&view))
        return spinner->isAnimating();
    if (auto* animation = dynamic_cast<const AnimationView*>(&view))
        return animation->isAnimationPlaying();
    return false;
}

bool ContentPainter::drawsOwnContent(const UIView& view)
{
    // Image views are left out here; showsPicture answers for them.
    return dynamic_cast<const UILabel*>(&view) || dynamic_cast<const UITextField*>(&view)
        || dynamic_cast<const UIActivityIndicatorView*>(&view) || dynamic_cast<const AnimationView*>(&view)
        || dynamic_cast<const UITabBar*>(&view) || dynamic_cast<const UIPageControl*>(&view)
        || dynamic_cast<const UIVisualEffectView*>(&view);
}

bool ContentPainter::showsPicture(const UIView& view)
{
    auto* image = dynamic_cast<const UIImageView*>(&view);
    return image && image->image();
}

void ContentPainter::paint(UIView& view, const QRectF& rect, const QPainterPath* shape)
{
    // The first type that matches wins. A spinner that is not animating, and views of other types,
    // paint nothing.
    if (auto* label = dynamic_cast<UILabel*>(&view))
        paintLabel(*label, rect);
    else if (auto* image = dynamic_cast<UIImageView*>(&view))
        paintImageView(*image, rect, shape);
    else if (auto* field = dynamic_cast<UITextField*>(&view))
        paintTextField(*field, rect);
    else if (auto* spinner = dynamic_cast<UIActivityIndicatorView*>(&view); spinner && spinner->isAnimating())
        paintSpinner(rect);
    else if (auto* animation = dynamic_cast<AnimationView*>(&view))
        paintAnimation(*animation);
    else if (auto* bar = dynamic_cast<UITabBar*>(&view))
        paintTabBar(*bar, rect);
    else if (auto* dots = dynamic_cast<UIPageControl*>(&view))
        paintPageControl(*dots, rect);
    else if (auto* blur = dynamic_cast<UIVisualEffectView*>(&view))
        paintBlur(*blur, rect);
}

void ContentPainter::paintOverlay(UIView& view, const QRectF& rect)
{
    // The caret shows only while the field is editing.
    if (auto* field = dynamic_cast<UITextField*>(&view); field && field->isEditing())
        paintCaret(*field, rect);
}

void ContentPainter::paintLabel(const UILabel& label, const QRectF& rect)
{
    // A missing or empty text, an empty rect or missing fonts draw nothing.
    if (!label.text() || label.text()->empty() || rect.isEmpty() || !FontBook::shared().hasFonts())
        return;
    const UIFont& font = label.font();
    const QFontMetricsF& metrics = FontBook::shared().metrics(font);
    const Qt::Alignment alignment = horizontalAlignment(label.textAlignment());
    const QString text = QString::fromStdString(*label.text());
    const double lineHeight = metrics.height();
    // Zero or fewer lines means no limit.
    int maxLines = label.numberOfLines() <= 0 ? std::numeric_limits<int>::max() : label.numberOfLines();
    // The lines that fit the height; at least one, as the platform draws a label taller than its frame.
    maxLines = std::max(1, std::min(maxLines, static_cast<int>(std::floor(rect.height() / lineHeight + 0.01))));

    // Wrapping is asked for only when more than one line may show.
    const auto lines = TextLines::wrap(text, font, rect.width(), maxLines > 1);
    const bool cut = static_cast<int>(lines->size()) > maxLines;
    const int shown = std::min(static_cast<int>(lines->size()), maxLines);
    painter_.setFont(FontBook::shared().font(font));
    painter_.setPen(qtColour(label.textColor()));
    // The text block is centred vertically in the label, as the platform sets it.
    double y = rect.top() + (rect.height() - shown * lineHeight) / 2;
    for (int i = 0; i < shown; ++i, y += lineHeight) {
        const TextLines::Line* line = &(*lines)[i];
        TextLines::Lines last;
        // The last line shown ends with "…" when the text goes on or does not fit across.
        if (i == shown - 1 && (cut || line->width > rect.width())) {
            // The elided line runs from this line's start to the end of the text, so it shows as
            // much of the rest as fits, then "…".
            last = TextLines::elided(text.mid(line->start), font, rect.width());
            line = &last->front();
        }
        painter_.drawStaticText(QPointF(alignedX(alignment, rect, line->width), y), line->glyphs);
    }
}

void ContentPainter::paintImageView(const UIImageView& view, const QRectF& rect, const QPainterPath* shape)
{
    auto image = view.image();
    if (!image || rect.isEmpty())
        return;
    const QImage& pixels = ImageBook::shared().image(image);
    if (pixels.isNull())
        return;
    // The target uses the image's size in points, as UIImage reports it.
    const QRectF target = imageRect(view.contentMode(), rect, QSizeF(image->size().width, image->size().height));
    // On an unrotated surface the picture is scaled once to its size there and then drawn pixel for pixel.
    const QTransform& world = painter_.worldTransform();
    // Under a 2x scale a target of 100x100 maps to 200x200 on the surface.
    const QSize onSurface = world.mapRect(target).size().toSize();
    // Rotated or skewed transforms, empty sizes and sizes over 4096 per side draw the full pixels
    // and let the painter scale them.
    const bool scaledOnce = world.type() <= QTransform::TxScale && !onSurface.isEmpty() && onSurface.width() <= 4096
        && onSurface.height() <= 4096;
    const QImage& drawn = scaledOnce ? ImageBook::shared().scaled(image, onSurface) : pixels;
    if (!shape) {
        painter_.drawImage(target, drawn);
        return;
    }
    // Filling the rounded shape with the picture rounds its corners without a clip.
    QBrush brush(drawn);
    // The brush starts at the target's corner and is scaled from the drawn image's pixel size to
    // the target's, so each pixel lands where drawImage would put it.
    brush.setTransform(QTransform::fromTranslate(target.left(), target.top())
                           .scale(target.width() / drawn.width(), target.height() / drawn.height()));
    painter_.fillPath(*shape, brush);
}

void ContentPainter::paintTextField(const UITextField& field, const QRectF& rect)
{
    if (!FontBook::shared().hasFonts())
        return;
    const FieldGeometry geometry(field, rect);
    const QRectF& textRect = geometry.textRect();
    const QFontMetricsF& metrics = FontBook::shared().metrics(field.font());
    // The baseline centres one font line vertically in the text rect.
    const double baseline = textRect.center().y() - metrics.height() / 2 + metrics.ascent();
    painter_.save();
    // The clip keeps text inside the text rect; both exits below restore it.
    painter_.setClipRect(textRect, Qt::IntersectClip);
    if (field.text().empty()) {
        UIFont font = field.font();
        // An attributed placeholder replaces this grey colour and the plain placeholder text; its
        // font applies only when it sets one.
        QColor colour = qtColour(UIColor::rgb(0.24, 0.24, 0.26, 0.3));
        std::string text = field.placeholder();
        if (auto attributed = field.attributedPlaceholder()) {
            text = attributed->string;
            font = attributed->attributes.font.value_or(font);
            if (attributed->attributes.foregroundColor)
                colour = qtColour(*attributed->attributes.foregroundColor);
        }
        painter_.setFont(FontBook::shared().font(font));
        painter_.setPen(colour);
        // The placeholder is cut with "…" to the rect's width; typed text is not cut but scrolled.
        QString shown = FontBook::shared().metrics(font).elidedText(
            QString::fromStdString(text), Qt::ElideRight, textRect.width());
        painter_.drawText(QPointF(textRect.left(), baseline), shown);
        painter_.restore();
        return;
    }
    if (auto selection = field.selectedTextRange(); selection && selection->length() > 0) {
        // The highlight runs from the x of the selection's first character to the x of its end and
        // is drawn before the text, so the text lies on top.
        const double from = geometry.xOfCharacter(selection->start), to = geometry.xOfCharacter(selection->end);
        painter_.fillRect(QRectF(from, textRect.center().y() - metrics.height() / 2, to - from, metrics.height()),
            QColor(0, 122, 255, 70));
    }
    painter_.setFont(FontBook::shared().font(field.font()));
    painter_.setPen(qtColour(field.textColor()));
    // The text shifts left by the field's scroll so the part being edited stays in view.
    painter_.drawText(QPointF(textRect.left() - geometry.scroll(), baseline), QString::fromStdString(field.text()));
    painter_.restore();
}

void ContentPainter::paintCaret(const UITextField& field, const QRectF& rect)
{
    auto selection = field.selectedTextRange();
    // A non-empty selection hides the caret. With no selection at all, the caret sits after the
    // last character.
    if (selection && selection->length() > 0)
        return;
    const FieldGeometry geometry(field, rect);
    const QFontMetricsF& metrics = FontBook::shared().metrics(field.font());
    const double x = geometry.xOfCharacter(selection ? selection->end : characterCount(field.text()));
    painter_.fillRect(
        QRectF(x, geometry.textRect().center().y() - metrics.height() / 2, FieldGeometry::caretWidth, metrics.height()),
        QColor(0, 122, 255));
}

void ContentPainter::paintSpinner(const QRectF& rect)
{
    // Eight spokes, the bright one stepping round eight times a second on the run loop's clock.
    const double radius = std::min(rect.width(), rect.height()) / 2;
    if (radius <= 1)
        return;
    // At 2.3 seconds, floor(18.4) = 18, and 18 % 8 makes spoke 2 the bright one.
    const int lead = static_cast<int>(std::floor(RunLoop::main()->now() * 8)) % 8;
    painter_.save();
    painter_.translate(rect.center());
    for (int i = 0; i < 8; ++i) {
        // The lead spoke has age 0 and alpha 255; each step behind loses 26, down to 73 at age 7.
        int age = (lead - i + 8) % 8;
        QPen pen(QColor(120, 120, 128, 255 - age * 26), std::max(1.5, radius * 0.22), Qt::SolidLine, Qt::RoundCap);
        painter_.setPen(pen);
        // Each spoke runs from half the radius out to 0.95 of it; eight turns of 45 degrees come
        // full circle before restore.
        painter_.drawLine(QPointF(0, -radius * 0.5), QPointF(0, -radius * 0.95));
        painter_.rotate(45);
    }
    painter_.restore();
}

void ContentPainter::paintAnimation(const AnimationView& view)
{
    AnimationFrame frame = view.currentFrame();
    CGRect box = view.animationRect();
    if (frame.size.width <= 0 || frame.size.height <= 0 || box.isEmpty())
        return;
    painter_.save();
    painter_.translate(box.minX(), box.minY());
    // A frame 100x100 drawn in a 50x50 box scales by 0.5 on both axes.
    painter_.scale(box.width() / frame.size.width, box.height() / frame.size.height);
    const double baseOpacity = painter_.opacity();
    for (const auto& shape : frame.shapes) {
        painter_.save();
        // A shape's opacity multiplies the painter's, so a half-transparent view keeps fading its
        // shapes.
        painter_.setOpacity(baseOpacity * std::clamp(shape.opacity, 0.0, 1.0));
        painter_.translate(shape.center.x, shape.center.y);
        painter_.rotate(shape.rotation);
        painter_.scale(shape.scale, shape.scale);
        QColor colour = qtColour(shape.color);
        if (shape.kind == AnimationShape::Kind::ring) {
            painter_.setPen(QPen(colour, shape.lineWidth, Qt::SolidLine, Qt::RoundCap));
            painter_.setBrush(Qt::NoBrush);
            QRectF circle(-shape.radius, -shape.radius, shape.radius * 2, shape.radius * 2);
            // 0 of the trim is at the top and runs clockwise; Qt counts from three o'clock, anticlockwise.
            int start = static_cast<int>(std::lround((90 - shape.trimStart * 360) * 16));
            int span = static_cast<int>(std::lround(-(shape.trimEnd - shape.trimStart) * 360 * 16));
            painter_.drawArc(circle, start, span);
        } else if (shape.kind == AnimationShape::Kind::circle) {
            painter_.setPen(Qt::NoPen);
            painter_.setBrush(colour);
            painter_.drawEllipse(QPointF(0, 0), shape.radius, shape.radius);
        } else {
            // Any kind besides ring and circle is drawn as a rounded rectangle of the shape's
            // size.
            QRectF r(-shape.size.width / 2, -shape.size.height / 2, shape.size.width, shape.size.height);
            painter_.fillPath(roundedPath(r, shape.cornerRadius), colour);
        }
        painter_.restore();
    }
    painter_.restore();
}

void ContentPainter::paintTabBar(const UITabBar& bar, const QRectF& rect)
{
    // The bar's own background under its items, and the hairline along its top edge.
    painter_.fillRect(rect, qtColour(bar.backgroundFill()));
    // A black line half a point high, at 77 of 255 alpha.
    painter_.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 0.5), QColor(0, 0, 0, 77));
    const auto& items = bar.items();
    if (items.empty())
        return;
    auto selected = bar.selectedItem();
    // Items share the width equally: 375 across 5 items gives 75 each.
    const double width = rect.width() / static_cast<double>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const bool isSelected = item == selected;
        auto attributes = item->titleTextAttributes(isSelected ? UIControlState::selected : UIControlState::normal);
        UIColor colour = isSelected ? UIColor::systemBlue() : UIColor::rgb(0.6, 0.6, 0.6);
        // Title attributes for the item's state override the default colours and font.
        if (attributes && attributes->foregroundColor)
            colour = *attributes->foregroundColor;
        UIFont font
            = attributes && attributes->font ? *attributes->font : UIFont::systemFont(10, UIFont::Weight::medium);
        // Each item cell is 49 high, whatever the rect's height.
        const QRectF cell(rect.left() + width * i, rect.top(), width, 49);
        auto image = isSelected && item->selectedImage() ? item->selectedImage() : item->image();
        if (image) {
            // Template images take the item's colour; others keep their own.
            const QImage& pixels = image->renderingMode() == UIImage::RenderingMode::alwaysTemplate
                ? ImageBook::shared().tinted(image, qtColour(colour))
                : ImageBook::shared().image(image);
            QRectF box(cell.center().x() - 14, cell.top() + 5, 28, 28);
            painter_.drawImage(
                imageRect(UIViewContentMode::scaleAspectFit, box, QSizeF(image->size().width, image->size().height)),
                pixels);
        }
        if (item->title() && FontBook::shared().hasFonts()) {
            painter_.setFont(FontBook::shared().font(font));
            painter_.setPen(qtColour(colour));
            QRectF titleRect(
                cell.left(), image ? cell.top() + 34 : cell.top(), cell.width(), image ? 14 : cell.height());
            painter_.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter, QString::fromStdString(*item->title()));
        }
    }
}

void ContentPainter::paintPageControl(const UIPageControl& control, const QRectF& rect)
{
    const long pages = control.numberOfPages();
    // No dots for zero pages, nor for a single page when the control hides in that case.
    if (pages <= 0 || (pages == 1 && control.hidesForSinglePage()))
        return;
    const double spacing = 16, dot = 7;
    // Three pages centred on x 100 give dots at 84, 100 and 116.
    double x = rect.center().x() - spacing * (static_cast<double>(pages) - 1) / 2;
    painter_.setPen(Qt::NoPen);
    const QColor current = control.currentPageIndicatorTintColor() ? qtColour(*control.currentPageIndicatorTintColor())
                                                                   : QColor(255, 255, 255);
    const QColor other
        = control.pageIndicatorTintColor() ? qtColour(*control.pageIndicatorTintColor()) : QColor(255, 255, 255, 110);
    for (long i = 0; i < pages; ++i, x += spacing) {
        painter_.setBrush(i == control.currentPage() ? current : other);
        painter_.drawEllipse(QPointF(x, rect.center().y()), dot / 2, dot / 2);
    }
}

void ContentPainter::paintBlur(const UIVisualEffectView& view, const QRectF& rect)
{
    if (!view.effect())
        return;
    // A frosted tint stands in for the blur of what lies behind.
    const bool dark = view.effect()->style == UIBlurEffect::Style::dark;
    // Any style other than dark gets the light tint.
    painter_.fillRect(rect, dark ? QColor(30, 30, 32, 200) : QColor(245, 245, 247, 215));
}

void ContentPainter::paintSwipeActions(const UITableView& table, UIView& cell)
{
    auto configuration = table.swipeConfiguration();
    if (!configuration)
        return;
    const CGRect row = cell.frame();
    const auto& actions = configuration->actions;
    // The actions stand as tall as what the row shows (a card inset in the row), with its rounding.
    double top = row.minY(), height = row.height(), radius = 0;
    if (auto card = rowCard(cell)) {
        // rowCard only returns a card when the content starts at 0, so row top plus card top
        // places it in the table's coordinates.
        top = row.minY() + card->frame().minY();
        height = card->frame().height();
        radius = card->layer()->cornerRadius();
    }
    // The first action sits nearest the row's edge, the others to its left.
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const auto& action = actions[i];
        // With the row's right edge at 375, action 0 starts at 375 - swipeActionWidth and action 1
        // at 375 - 2 * swipeActionWidth.
        QRectF box(row.maxX() - swipeActionWidth * static_cast<double>(i + 1), top, swipeActionWidth, height);
        // An action's own colour wins; without one, destructive actions are red and the rest grey.
        UIColor fill = action->backgroundColor.value_or(
            action->style() == UIContextualAction::Style::destructive ? UIColor::systemRed() : UIColor::gray());
        painter_.fillPath(roundedPath(box, radius), qtColour(fill));
        // An image is preferred over a title and is drawn at its own size, centred in the box.
        if (action->image) {
            const QImage& pixels = ImageBook::shared().image(action->image);
            painter_.drawImage(imageRect(UIViewContentMode::center, box,
                                   QSizeF(action->image->size().width, action->image->size().height)),
                pixels);
        } else if (action->title() && FontBook::shared().hasFonts()) {
            painter_.setFont(FontBook::shared().font(UIFont::systemFont(15, UIFont::Weight::medium)));
            painter_.setPen(Qt::white);
            painter_.drawText(box, Qt::AlignCenter, QString::fromStdString(*action->title()));
        }
    }
}

} // namespace platform
