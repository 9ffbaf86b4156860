#include "platform/services/ImageDownloader.h"

#include "platform/foundation/WorkQueue.h"

#include <iostream>

namespace platform {

namespace {

// Disk reads and decoding for every downloader. Jobs are handed in from the main thread only, so at exit
// (after the main loop has stopped) the queue drops what still waits and joins its thread before the
// process's other objects go: a decode still running must not outlive what it writes to.
WorkQueue& imageWorker()
{
    static WorkQueue worker;
    return worker;
}

// One retrieval on its way through the stages: memory, disk, network, decoding.
struct Retrieval {
    std::shared_ptr<ImageTask> task;
    std::shared_ptr<ImageCache> cache;
    HTTPClient* client = nullptr;
    // Held weakly: the retrieval waits in the loop's queue, and a loop that is given up (a test's loop at its
    // end) must not be kept alive by its own queued work. Nobody is left to call back then.
    std::weak_ptr<RunLoop> loop;
    ImageDownloader::Completion completion;
    std::string key;
};
using RetrievalPtr = std::shared_ptr<Retrieval>;

ImageError cancelledError() { return { ImageError::Kind::cancelled, "cancelled", std::nullopt }; }

// Main thread.
void deliver(const RetrievalPtr& retrieval, ImageResult result)
{
    if (!retrieval->task->markFinished())
        return;
    if (retrieval->task->isCancelled())
        result = unexpected(cancelledError());
    auto completion = std::move(retrieval->completion);
    if (completion)
        completion(result);
}

// Any thread.
void deliverLater(const RetrievalPtr& retrieval, ImageResult result)
{
    if (auto loop = retrieval->loop.lock())
        loop->post([retrieval, result = std::move(result)]() mutable { deliver(retrieval, std::move(result)); });
}

void deliverImage(const RetrievalPtr& retrieval, std::shared_ptr<UIImage> image, ImageSource source)
{
    retrieval->cache->storeInMemory(retrieval->key, image);
    deliverLater(retrieval, RetrievedImage { std::move(image), source });
}

// Background thread: the downloaded bytes become the image, and go to disk when they are one.
void decodeDownload(const RetrievalPtr& retrieval, const std::shared_ptr<const Data>& bytes)
{
    auto image = UIImage::fromData(*bytes);
    if (!image) {
        deliverLater(retrieval,
            unexpected(ImageError { ImageError::Kind::notAnImage,
                "the answer for " + retrieval->key + " is no complete JPEG, PNG or WebP picture", std::nullopt }));
        return;
    }
    if (auto error = retrieval->cache->storeOnDisk(retrieval->key, *bytes))
        std::cerr << "ImageCache: cannot keep " << retrieval->cache->diskPath(retrieval->key) << ": " << error.message()
                  << '\n';
    deliverImage(retrieval, std::move(image), ImageSource::network);
}

// Main thread.
void startTransfer(const RetrievalPtr& retrieval)
{
    if (retrieval->task->isCancelled()) {
        deliver(retrieval, unexpected(cancelledError()));
        return;
    }
    HTTPRequest request;
    request.url = retrieval->key;
    request.headers = { { "Accept", "image/webp,image/png,image/jpeg,image/*;q=0.8" } };
    auto transfer = retrieval->client->send(std::move(request), [retrieval](HTTPResult result) {
        if (!result) {
            auto error = result.error();
            const auto kind
                = error.kind == HTTPError::Kind::cancelled ? ImageError::Kind::cancelled : ImageError::Kind::transfer;
            deliver(retrieval, unexpected(ImageError { kind, error.description, error }));
            return;
        }
        if (retrieval->task->isCancelled()) {
            deliver(retrieval, unexpected(cancelledError()));
            return;
        }
        auto body = result->body.view();
        auto bytes = std::make_shared<const Data>(body.begin(), body.end());
        imageWorker().async([retrieval, bytes] { decodeDownload(retrieval, bytes); });
    });
    retrieval->task->attachTransfer(std::move(transfer));
}

// Background thread. A cached file that no longer decodes is dropped and fetched again.
void lookOnDisk(const RetrievalPtr& retrieval)
{
    if (retrieval->task->isCancelled()) {
        deliverLater(retrieval, unexpected(cancelledError()));
        return;
    }
    if (auto bytes = retrieval->cache->dataFromDisk(retrieval->key)) {
        if (auto image = UIImage::fromData(*bytes)) {
            deliverImage(retrieval, std::move(image), ImageSource::disk);
            return;
        }
        retrieval->cache->removeFromDisk(retrieval->key);
    }
    if (auto loop = retrieval->loop.lock())
        loop->post([retrieval] { startTransfer(retrieval); });
}

} // namespace

std::string toString(ImageSource source)
{
    switch (source) {
    case ImageSource::network:
        return "network";
    case ImageSource::memory:
        return "memory";
    case ImageSource::disk:
        return "disk";
    }
    return "unknown";
}

std::string toString(const ImageError& error)
{
    switch (error.kind) {
    case ImageError::Kind::unsupportedURL:
        return "unsupported URL: " + error.description;
    case ImageError::Kind::transfer:
        return "transfer failed: " + error.description;
    case ImageError::Kind::notAnImage:
        return "not an image: " + error.description;
    case ImageError::Kind::cancelled:
        return "cancelled";
    }
    return error.description;
}

ImageDownloader& ImageDownloader::shared()
{
    static ImageDownloader downloader(ImageCache::shared());
    return downloader;
}

ImageDownloader::ImageDownloader(std::shared_ptr<ImageCache> cache, HTTPClient& client)
    : cache_(std::move(cache))
    , client_(client)
{
}

std::shared_ptr<ImageTask> ImageDownloader::retrieveImage(const URL& url, Completion completion)
{
    auto retrieval = std::make_shared<Retrieval>();
    retrieval->task = std::make_shared<ImageTask>(url);
    retrieval->cache = cache_;
    retrieval->client = &client_;
    retrieval->loop = RunLoop::main();
    retrieval->completion = std::move(completion);
    retrieval->key = cacheKey(url);

    // Addresses come from servers: only web addresses are fetched, never local files or other schemes.
    const auto scheme = url.scheme();
    if (scheme != "http" && scheme != "https") {
        deliverLater(
            retrieval, unexpected(ImageError { ImageError::Kind::unsupportedURL, url.absoluteString(), std::nullopt }));
        return retrieval->task;
    }
    if (auto image = cache_->imageFromMemory(retrieval->key)) {
        deliverLater(retrieval, RetrievedImage { std::move(image), ImageSource::memory });
        return retrieval->task;
    }
    imageWorker().async([retrieval] { lookOnDisk(retrieval); });
    return retrieval->task;
}

} // namespace platform
