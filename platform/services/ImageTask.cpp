/*
 * Cancels and finishes one image retrieval; whichever of cancel and attachTransfer runs second
 * stops the transfer.
 */
#include "platform/services/ImageTask.h"

namespace platform {

void ImageTask::cancel()
{
    cancelled_ = true;
    std::lock_guard lock(mutex_);
    if (transfer_)
        transfer_->cancel();
}

void ImageTask::attachTransfer(std::shared_ptr<HTTPTask> transfer)
{
    std::lock_guard lock(mutex_);
    transfer_ = std::move(transfer);
    if (cancelled_ && transfer_)
        transfer_->cancel();
}

// The exchange lets only the first caller win.
bool ImageTask::markFinished() { return !finished_.exchange(true); }

} // namespace platform
