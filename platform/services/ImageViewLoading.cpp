/*
 * Ties each image view to at most one running ImageTask, stored as an associated object under
 * taskKey, so setImage can cancel a view's earlier load before starting a new one and a completion
 * can tell whether it still belongs to the view.
 */
#include "platform/services/ImageViewLoading.h"

#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {
const std::string taskKey = "platform.imageLoadTask";
} // namespace

std::shared_ptr<ImageTask> imageLoadTask(const UIImageView& imageView)
{
    const std::any* value = imageView.associatedObject(taskKey);
    if (!value)
        return nullptr;
    // The pointer form of any_cast gives nullptr, not an exception, when something of another type
    // sits under this key.
    const auto* task = std::any_cast<std::shared_ptr<ImageTask>>(value);
    return task ? *task : nullptr;
}

void cancelImageLoad(UIImageView& imageView)
{
    if (auto task = imageLoadTask(imageView))
        task->cancel();
    imageView.removeAssociatedObject(taskKey);
}

std::shared_ptr<ImageTask> setImage(const std::shared_ptr<UIImageView>& imageView, const std::optional<URL>& url,
    std::shared_ptr<UIImage> placeholder, ImageDownloader::Completion completion, ImageDownloader& downloader)
{
    if (!imageView)
        return nullptr;
    cancelImageLoad(*imageView);
    if (!url) {
        imageView->setImage(std::move(placeholder));
        return nullptr;
    }
    if (auto image = downloader.cache()->imageFromMemory(ImageDownloader::cacheKey(*url))) {
        imageView->setImage(image);
        // Posted rather than called, so the completion runs after setImage returns, as the
        // downloader's own completions do.
        if (completion)
            RunLoop::main()->post([completion = std::move(completion), image] {
                completion(RetrievedImage { image, ImageSource::memory });
            });
        return nullptr;
    }
    imageView->setImage(std::move(placeholder));

    std::weak_ptr<UIImageView> weakView = imageView;
    // The callback holds the task weakly through this shared slot, which is filled only after
    // retrieveImage returns; the downloader never completes before that, so the slot is set by the
    // time it is read.
    auto task = std::make_shared<std::weak_ptr<ImageTask>>();
    auto started = downloader.retrieveImage(
        *url, [weakView, task, completion = std::move(completion)](const ImageResult& result) {
            auto view = weakView.lock();
            // Only the view's current load may set it; an older one was cancelled, but check the identity too.
            auto current = task->lock();
            if (view && current && imageLoadTask(*view) == current) {
                view->removeAssociatedObject(taskKey);
                if (result)
                    view->setImage(result->image);
            }
            if (completion)
                completion(result);
        });
    *task = started;
    imageView->setAssociatedObject(taskKey, started);
    return started;
}

} // namespace platform
