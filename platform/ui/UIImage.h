#pragma once

#include "platform/foundation/Data.h"
#include "platform/ui/CGGeometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A bitmap image: 8-bit RGBA pixels, one pixel per point. Images are immutable; a copy with another
// rendering mode shares the pixels.
class UIImage {
public:
    enum class RenderingMode { automatic, alwaysOriginal, alwaysTemplate };

    // Decodes JPEG, PNG or WebP bytes; null when the bytes are no image of these kinds.
    static std::shared_ptr<UIImage> fromData(const Data& bytes);
    // An image asset of the app's resources (images/<name>.png, .jpg, .jpeg or .webp); null when absent.
    static std::shared_ptr<UIImage> named(const std::string& name);
    // An image of the given size filled with one colour (components 0...255).
    static std::shared_ptr<UIImage> filled(
        int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
    static std::shared_ptr<UIImage> fromPixels(int width, int height, std::vector<std::uint8_t> rgba);

    CGSize size() const { return { static_cast<double>(width_), static_cast<double>(height_) }; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return *pixels_; }
    RenderingMode renderingMode() const { return mode_; }
    std::shared_ptr<UIImage> withRenderingMode(RenderingMode mode) const;
    // The asset name for named images, empty otherwise (dumps and tests).
    const std::string& assetName() const { return assetName_; }

    // JPEG bytes at a compression quality in 0...1 (alpha is dropped, as the platform does); absent on failure.
    std::optional<Data> jpegData(double compressionQuality) const;
    std::optional<Data> pngData() const;

    UIImage(int width, int height, std::shared_ptr<const std::vector<std::uint8_t>> pixels);

private:
    int width_;
    int height_;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels_;
    RenderingMode mode_ = RenderingMode::automatic;
    std::string assetName_;
};

} // namespace platform
