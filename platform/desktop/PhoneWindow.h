#pragma once

#include "platform/desktop/TouchTranslator.h"
#include "platform/ui/CGGeometry.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace platform {

class UIWindow;

// The desktop window that shows the app's key window as a phone-sized portrait surface: it paints the view
// tree (ViewPainter) scaled to fit the window with the surface's aspect kept, and hands the mouse, the
// wheel and the keys to a TouchTranslator. The window becoming active makes the app active.
class PhoneWindow : public QWidget {
public:
    explicit PhoneWindow(std::shared_ptr<UIWindow> window, QWidget* parent = nullptr);

    // The surface alone, at a device pixel ratio.
    QImage renderSurface(double devicePixelRatio);
    // Paints the surface with the painter's origin at its top left (lays the tree out first).
    void paintSurface(QPainter& painter);
    // The window's point under a position of the widget, and back.
    CGPoint toPoints(QPointF position) const;
    QPointF toWidget(CGPoint point) const;
    TouchTranslator& touches() { return touches_; }
    // Something in the tree may have changed: paint again soon.
    void treeChanged();
    // Whether frames are being painted on a timer (only while something on show moves).
    bool isTicking() const { return frameTimer_.isActive(); }
    // Called when the window is closed from outside (the window manager's close button, WM_DELETE_WINDOW).
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    double scale() const;
    QPointF origin() const;
    bool handleShortcut(QKeyEvent* event);

    std::shared_ptr<UIWindow> window_;
    TouchTranslator touches_;
    QTimer frameTimer_; // repaints while something on show moves by itself
    std::function<void()> onClose_;
};

} // namespace platform
