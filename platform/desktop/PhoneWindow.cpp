/*
 * Shows a UIWindow's surface in a Qt widget, scaled uniformly and centred, with dark bars filling
 * the leftover space. Mouse, wheel and key input is converted to surface points and handed to the
 * TouchTranslator, and every input event schedules a repaint. Each paintEvent lays out and paints
 * the tree, then decides whether the frame timer keeps running: 60 frames a second during a view
 * animation, 30 while some shown view moves by itself, and stopped otherwise. Window activation
 * and deactivation make the app active or inactive.
 */
#include "platform/desktop/PhoneWindow.h"

#include "platform/desktop/ContentPainter.h"
#include "platform/desktop/ViewPainter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <functional>

namespace platform {

namespace {
constexpr int framesPerSecond = 30;
constexpr int smoothFramesPerSecond = 60;

// A hidden or nearly transparent view (alpha at most 0.01) is skipped together with its whole
// subtree, so a spinner under a hidden parent does not keep the timer running.
bool anyMoving(const std::shared_ptr<UIView>& view)
{
    if (view->isHidden() || view->alpha() <= 0.01)
        return false;
    if (ContentPainter::isMoving(*view))
        return true;
    for (const auto& sub : view->subviews())
        if (anyMoving(sub))
            return true;
    return false;
}
} // namespace

PhoneWindow::PhoneWindow(std::shared_ptr<UIWindow> window, QWidget* parent)
    : QWidget(parent)
    , window_(std::move(window))
    , touches_(window_)
{
    // paintEvent fills every pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumSize(120, 120);
    frameTimer_.setInterval(1000 / framesPerSecond);
    // A tick only schedules a repaint; paintEvent then decides whether ticking continues.
    QObject::connect(&frameTimer_, &QTimer::timeout, [this] { update(); });
    // Starting at the surface's size gives a scale of 1.
    resize(sizeHint());
}

QSize PhoneWindow::sizeHint() const
{
    CGRect b = window_->bounds();
    return QSize(static_cast<int>(std::lround(b.width())), static_cast<int>(std::lround(b.height())));
}

double PhoneWindow::scale() const
{
    CGRect b = window_->bounds();
    if (b.width() <= 0 || b.height() <= 0)
        return 1;
    // The smaller ratio lets the whole surface fit. For example, a 390×844 surface in a 780×1000
    // widget gets min(2, 1.185) = 1.185, so the height fills the widget.
    return std::min(width() / b.width(), height() / b.height());
}

QPointF PhoneWindow::origin() const
{
    CGRect b = window_->bounds();
    // Centres the scaled surface. In the example above, the width is 390 × 1.185 ≈ 462, so x =
    // (780 − 462) / 2 ≈ 159 and y = 0.
    return QPointF((width() - b.width() * scale()) / 2, (height() - b.height() * scale()) / 2);
}

CGPoint PhoneWindow::toPoints(QPointF position) const
{
    // Inverse of toWidget: removes the centring offset, then the scale.
    QPointF p = (position - origin()) / scale();
    return { p.x(), p.y() };
}

QPointF PhoneWindow::toWidget(CGPoint point) const { return origin() + QPointF(point.x, point.y) * scale(); }

void PhoneWindow::treeChanged() { update(); }

void PhoneWindow::paintSurface(QPainter& painter)
{
    // Laying out first means a change made since the last frame is drawn in place.
    window_->layoutIfNeeded();
    ViewPainter(painter).paint(window_);
}

QImage PhoneWindow::renderSurface(double devicePixelRatio)
{
    CGRect b = window_->bounds();
    // The ratio is clamped to 0.25–8, and the image's size is the bounds times the ratio, rounded.
    // For example, 390×844 at 2 gives 780×1688.
    devicePixelRatio = std::clamp(devicePixelRatio, 0.25, 8.0);
    QImage image(static_cast<int>(std::lround(b.width() * devicePixelRatio)),
        static_cast<int>(std::lround(b.height() * devicePixelRatio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::black);
    QPainter painter(&image);
    paintSurface(painter);
    return image;
}

void PhoneWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The dark fill covers the bars around the surface.
    painter.fillRect(rect(), QColor(24, 24, 26));
    painter.translate(origin());
    painter.scale(scale(), scale());
    CGRect b = window_->bounds();
    // The clip keeps views that reach outside the bounds from drawing into the bars.
    painter.setClipRect(QRectF(0, 0, b.width(), b.height()));
    painter.fillRect(QRectF(0, 0, b.width(), b.height()), Qt::black);
    paintSurface(painter);
    // Frames follow the clock only while a view animation runs (at the phone's 60 a second), a spinner
    // turns or a vector animation plays; otherwise nothing ticks.
    const bool animating = UIViewAnimation::anyMoving();
    if (!animating && !anyMoving(window_)) {
        frameTimer_.stop();
        return;
    }
    // 1000/60 gives 16 ms and 1000/30 gives 33 ms. The timer is restarted only when it is idle or
    // its interval changes, because restarting a running timer on every frame would keep delaying
    // its next tick.
    const int interval = 1000 / (animating ? smoothFramesPerSecond : framesPerSecond);
    if (!frameTimer_.isActive() || frameTimer_.interval() != interval)
        frameTimer_.start(interval);
}

void PhoneWindow::mousePressEvent(QMouseEvent* event)
{
    // Only the left button acts as a finger; other buttons still cause a repaint.
    if (event->button() == Qt::LeftButton)
        touches_.press(toPoints(event->position()));
    update();
}

void PhoneWindow::mouseMoveEvent(QMouseEvent* event)
{
    // A move event has no triggering button, so the set of held buttons is checked instead.
    if (event->buttons() & Qt::LeftButton)
        touches_.move(toPoints(event->position()));
    update();
}

void PhoneWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        touches_.release(toPoints(event->position()));
    update();
}

void PhoneWindow::wheelEvent(QWheelEvent* event)
{
    // A wheel notch (120) moves 40 points; a touchpad gives pixels.
    QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta()) / scale()
                                                  : QPointF(event->angleDelta()) / 120.0 * 40.0;
    touches_.wheel(toPoints(event->position()), delta.x(), delta.y());
    update();
}

bool PhoneWindow::handleShortcut(QKeyEvent* event)
{
    // A key without Ctrl is not a shortcut and goes on to the normal key handling.
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_V: {
        QString text = QGuiApplication::clipboard()->text();
        if (!text.isEmpty())
            touches_.typeText(text.toStdString());
        return true;
    }
    case Qt::Key_C:
        if (auto selected = touches_.selectedText())
            QGuiApplication::clipboard()->setText(QString::fromStdString(*selected));
        return true;
    case Qt::Key_X:
        if (auto cut = touches_.cutSelection())
            QGuiApplication::clipboard()->setText(QString::fromStdString(*cut));
        return true;
    case Qt::Key_A:
        touches_.selectAll();
        return true;
    default:
        // Any other Ctrl combination is consumed so its letter is not typed into a field.
        return true; // other shortcuts type nothing
    }
}

void PhoneWindow::keyPressEvent(QKeyEvent* event)
{
    // Shift extends the selection for the arrow, Home and End keys.
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (!handleShortcut(event)) {
        switch (event->key()) {
        case Qt::Key_Backspace:
            touches_.backspace();
            break;
        case Qt::Key_Delete:
            touches_.deleteForward();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            touches_.returnKey();
            break;
        case Qt::Key_Escape:
            touches_.escape();
            break;
        case Qt::Key_Left:
            touches_.moveCaret(-1, shift);
            break;
        case Qt::Key_Right:
            touches_.moveCaret(1, shift);
            break;
        case Qt::Key_Home:
            touches_.moveCaretToEdge(false, shift);
            break;
        case Qt::Key_End:
            touches_.moveCaretToEdge(true, shift);
            break;
        default:
            // Only text whose first character is printable is typed, so control characters that
            // carry text are dropped.
            if (QString text = event->text(); !text.isEmpty() && text.at(0).isPrint())
                touches_.typeText(text.toStdString());
            break;
        }
    }
    // Every key repaints, since its effect on the tree is not known here.
    update();
}

void PhoneWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (onClose_)
        onClose_();
}

bool PhoneWindow::event(QEvent* event)
{
    // Activation is forwarded, and the event then goes on to QWidget's normal handling.
    if (event->type() == QEvent::WindowActivate)
        UIApplication::shared().becomeActive();
    else if (event->type() == QEvent::WindowDeactivate)
        UIApplication::shared().resignActive();
    return QWidget::event(event);
}

} // namespace platform
