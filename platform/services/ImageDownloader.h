#pragma once

#include "platform/foundation/Expected.h"
#include "platform/foundation/HTTPClient.h"
#include "platform/foundation/URL.h"
#include "platform/services/ImageCache.h"
#include "platform/services/ImageTask.h"
#include "platform/ui/UIImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Where a retrieved image came from.
enum class ImageSource { network, memory, disk };
std::string toString(ImageSource source);

struct ImageError {
    enum class Kind {
        unsupportedURL, // not an http or https address
        transfer, // the transfer failed or the server refused (see `transfer`)
        notAnImage, // the bytes are no complete JPEG, PNG or WebP picture
        cancelled,
    };
    Kind kind = Kind::transfer;
    std::string description;
    std::optional<HTTPError> transfer;
};
std::string toString(const ImageError& error);

struct RetrievedImage {
    std::shared_ptr<UIImage> image;
    ImageSource source = ImageSource::network;
};

using ImageResult = Expected<RetrievedImage, ImageError>;

// Retrieves images by URL: from the memory cache, else the disk cache, else the network through the
// HTTP client. Reading the disk and decoding run on a background thread; the completion is called once,
// on the main run loop that was current when the retrieval started, never before retrieveImage returns.
// Downloaded bytes that decode are kept on disk as they came; decoded images are kept in memory.
class ImageDownloader {
public:
    using Completion = std::function<void(const ImageResult& result)>;

    // Over the shared cache and the shared HTTP client.
    static ImageDownloader& shared();
    // `client` must outlive every retrieval started here (the shared client lives as long as the process).
    explicit ImageDownloader(std::shared_ptr<ImageCache> cache, HTTPClient& client = HTTPClient::shared());

    std::shared_ptr<ImageTask> retrieveImage(const URL& url, Completion completion);

    const std::shared_ptr<ImageCache>& cache() const { return cache_; }
    // The key an image is cached under.
    static std::string cacheKey(const URL& url) { return url.absoluteString(); }

private:
    std::shared_ptr<ImageCache> cache_;
    HTTPClient& client_;
};

} // namespace platform
