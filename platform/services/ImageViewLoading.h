#pragma once

#include "platform/foundation/URL.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/UIImageView.h"

#include <memory>
#include <optional>

namespace platform {

// Image views that show a picture from a URL.
//
// setImage shows `placeholder` (none clears the view) until the image for `url` arrives, then shows the
// image; a failed load leaves the placeholder. An image already in memory is shown at once. Without a URL
// the view just shows the placeholder. Each call replaces the view's previous load, which is cancelled, so
// a reused cell never shows the picture of an earlier row. The view is held weakly: a view that goes away
// meanwhile is simply not set. `completion`, when given, is called on the main thread with the result,
// also when the load was cancelled. Returns the load it started; none when nothing needed loading (no URL,
// or the image was in memory).
std::shared_ptr<ImageTask> setImage(const std::shared_ptr<UIImageView>& imageView, const std::optional<URL>& url,
    std::shared_ptr<UIImage> placeholder, ImageDownloader::Completion completion = {},
    ImageDownloader& downloader = ImageDownloader::shared());

// Cancels the view's running load, if any; the view keeps what it shows.
void cancelImageLoad(UIImageView& imageView);
// The view's running load, if any.
std::shared_ptr<ImageTask> imageLoadTask(const UIImageView& imageView);

} // namespace platform
