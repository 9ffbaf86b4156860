/*
 * Keeps Qt copies of platform images, keyed by the image's address, with a weak reference to tell
 * the same image from a newer one at a reused address. Each entry holds one premultiplied
 * conversion, one tinted copy for the last colour asked and one scaled copy for the last size
 * asked. entry() builds missing entries, and after every 256 builds it purges the entries whose
 * image is gone.
 */
#include "platform/desktop/ImageBook.h"

#include "platform/ui/UIImage.h"

#include <QPainter>

namespace platform {

ImageBook& ImageBook::shared()
{
    static ImageBook book;
    return book;
}

ImageBook::Entry& ImageBook::entry(const std::shared_ptr<UIImage>& image)
{
    auto it = entries_.find(image.get());
    // An address reused by a newer image is a new entry.
    if (it != entries_.end() && it->second.source.lock() == image)
        return it->second;
    // Only builds count towards a purge, so frames that find every image cached never pay for one;
    // the 257th build since the last purge triggers it.
    if (++madeSincePurge_ > 256)
        purge();
    Entry made;
    made.source = image;
    const auto& rgba = image->pixels();
    const int width = image->pixelWidth(), height = image->pixelHeight();
    // A zero side or fewer than width×height×4 bytes leaves `pixels` null.
    if (width > 0 && height > 0 && rgba.size() >= static_cast<std::size_t>(width) * height * 4) {
        // The view wraps the bytes without copying them; convertToFormat makes an owned copy, so
        // the entry does not depend on the image's buffer.
        QImage view(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
        made.pixels = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // insert_or_assign overwrites a stale entry left at a reused address.
    return entries_.insert_or_assign(image.get(), std::move(made)).first->second;
}

const QImage& ImageBook::image(const std::shared_ptr<UIImage>& image) { return entry(image).pixels; }

const QImage& ImageBook::tinted(const std::shared_ptr<UIImage>& image, QColor colour)
{
    Entry& e = entry(image);
    // The tinted copy is rebuilt only when the colour changes, so alternating between two colours
    // rebuilds it each time.
    if (e.tinted.isNull() || e.tint != colour.rgba()) {
        e.tinted = e.pixels;
        QPainter painter(&e.tinted);
        // SourceIn keeps each pixel's alpha and replaces its colour with the fill.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(e.tinted.rect(), colour);
        e.tint = colour.rgba();
    }
    return e.tinted;
}

const QImage& ImageBook::scaled(const std::shared_ptr<UIImage>& image, QSize pixels)
{
    Entry& e = entry(image);
    // When the asked size equals the original, the original is shared instead of rescaled.
    if (e.scaled.size() != pixels && !e.pixels.isNull())
        e.scaled = e.pixels.size() == pixels ? e.pixels
                                             : e.pixels.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return e.scaled;
}

void ImageBook::purge()
{
    madeSincePurge_ = 0;
    std::erase_if(entries_, [](const auto& item) { return item.second.source.expired(); });
}

} // namespace platform
