#pragma once

#include <QImage>
#include <memory>
#include <unordered_map>

namespace platform {

class UIImage;

// Qt copies of the platform's images, made once per image and kept while the image lives, so a frame
// draws ready pixels. Main thread only.
class ImageBook {
public:
    static ImageBook& shared();

    const QImage& image(const std::shared_ptr<UIImage>& image);
    // The image tinted with one colour through its alpha (template images).
    const QImage& tinted(const std::shared_ptr<UIImage>& image, QColor colour);
    // The image scaled smoothly to `pixels` (a size on the surface), kept for the last size asked: a frame
    // then draws it pixel for pixel instead of scaling it again.
    const QImage& scaled(const std::shared_ptr<UIImage>& image, QSize pixels);
    // Forgets copies of images that are gone.
    void purge();

private:
    struct Entry {
        std::weak_ptr<UIImage> source;
        QImage pixels;
        QImage tinted;
        QRgb tint = 0;
        QImage scaled;
    };
    Entry& entry(const std::shared_ptr<UIImage>& image);

    std::unordered_map<const UIImage*, Entry> entries_;
    std::size_t madeSincePurge_ = 0;
};

} // namespace platform
