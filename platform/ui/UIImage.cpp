/*
 * Creates immutable RGBA bitmaps from encoded bytes, raw pixels, one colour or bundled assets, and
 * encodes them back through the image codec. Each creating route ends in fromPixels, which checks
 * the buffer size before wrapping it in a shared const vector. named() caches every result by name
 * behind a mutex, null included, and withRenderingMode shares the pixel buffer with the original.
 */
#include "platform/ui/UIImage.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageCodec.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace platform {

UIImage::UIImage(int width, int height, std::shared_ptr<const std::vector<std::uint8_t>> pixels)
    : width_(width)
    , height_(height)
    , pixels_(std::move(pixels))
{
}

std::shared_ptr<UIImage> UIImage::fromData(const Data& bytes)
{
    auto bitmap = imagecodec::decode(bytes);
    if (!bitmap)
        return nullptr;
    return fromPixels(bitmap->width, bitmap->height, std::move(bitmap->rgba));
}

std::shared_ptr<UIImage> UIImage::fromPixels(int width, int height, std::vector<std::uint8_t> rgba)
{
    // The buffer must hold exactly four bytes per pixel: a 2x3 image needs 24 bytes, and any other
    // size yields null.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return nullptr;
    return std::make_shared<UIImage>(width, height, std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba)));
}

std::shared_ptr<UIImage> UIImage::filled(
    int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // Widening to size_t before multiplying keeps width times height times 4 out of int
    // arithmetic.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    return fromPixels(width, height, std::move(pixels));
}

std::shared_ptr<UIImage> UIImage::named(const std::string& name)
{
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<UIImage>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    std::shared_ptr<UIImage> image;
    // Names that are empty, contain a slash or contain ".." are never looked up, so a name cannot
    // leave the images folder; they are cached as null.
    if (!name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos) {
        // Extensions are tried in this order, and a file that exists but fails to decode moves on
        // to the next extension.
        for (const char* extension : { ".png", ".jpg", ".jpeg", ".webp" }) {
            std::ifstream in(Bundle::main().resourcePath() / "images" / (name + extension), std::ios::binary);
            if (!in)
                continue;
            Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            image = fromData(bytes);
            if (image) {
                image->assetName_ = name;
                break;
            }
        }
    }
    // Misses are cached too, so a later call for an absent name returns null without touching the
    // file system.
    cache[name] = image;
    return image;
}

std::shared_ptr<UIImage> UIImage::withRenderingMode(RenderingMode mode) const
{
    auto copy = std::make_shared<UIImage>(width_, height_, pixels_);
    copy->mode_ = mode;
    copy->assetName_ = assetName_;
    return copy;
}

std::optional<Data> UIImage::jpegData(double compressionQuality) const
{
    // Quality is clamped to 0...1 and scaled to the codec's 0...100 by rounding: 0.855 becomes 86,
    // and 1.4 becomes 100.
    double q = compressionQuality < 0 ? 0 : (compressionQuality > 1 ? 1 : compressionQuality);
    imagecodec::Bitmap bitmap { width_, height_, *pixels_ };
    return imagecodec::encodeJPEG(bitmap, static_cast<int>(std::lround(q * 100)));
}

std::optional<Data> UIImage::pngData() const
{
    imagecodec::Bitmap bitmap { width_, height_, *pixels_ };
    return imagecodec::encodePNG(bitmap);
}

} // namespace platform
