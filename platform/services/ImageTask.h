#pragma once

#include "platform/foundation/HTTPTask.h"
#include "platform/foundation/URL.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace platform {

// One image retrieval of the ImageDownloader. Keep it to cancel the retrieval: its completion then
// reports a cancelled error instead of the image, whatever stage the work had reached.
class ImageTask {
public:
    explicit ImageTask(URL url)
        : url_(std::move(url))
    {
    }

    const URL& url() const { return url_; }

    // Thread-safe. Stops the transfer when one is running.
    void cancel();
    bool isCancelled() const { return cancelled_; }
    // Whether the completion has been called (main thread).
    bool isFinished() const { return finished_; }

    // The downloader's side.
    void attachTransfer(std::shared_ptr<HTTPTask> transfer);
    // True the first time only: the completion runs once.
    bool markFinished();

private:
    URL url_;
    std::atomic<bool> cancelled_ { false };
    std::atomic<bool> finished_ { false };
    std::mutex mutex_;
    std::shared_ptr<HTTPTask> transfer_;
};

} // namespace platform
