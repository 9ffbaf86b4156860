#pragma once

#include <QRectF>
#include <memory>
#include <vector>

class QPainter;

namespace platform {

class CALayer;
class UIView;

// Paints a view tree with QPainter, as the view tree says: each shown view's shadow, background (with its
// corner radius), its own content (ContentPainter), its sublayers in order (free layers such as gradients,
// and the subviews' layers), then its border; alpha multiplies down the tree, a clipping view clips what
// lies inside it, and views outside the visible area are skipped. The painter's transform maps points of
// the tree to the surface (scale for the window size and the device pixel ratio).
class ViewPainter {
public:
    explicit ViewPainter(QPainter& painter);

    // Paints `root` (a window) with its origin at the painter's origin.
    void paint(const std::shared_ptr<UIView>& root);

private:
    void paintView(const std::shared_ptr<UIView>& view, bool isRoot);
    void paintSublayers(const std::shared_ptr<UIView>& view);
    void paintFreeLayer(CALayer& layer);
    void paintShadow(CALayer& layer, const QRectF& rect);
    void paintBorder(CALayer& layer, const QRectF& rect);
    bool outsideClip(const QRectF& local) const;

    QPainter& painter_;
    std::vector<QRectF> clips_; // the visible area in device-independent surface coordinates, innermost last
};

} // namespace platform
