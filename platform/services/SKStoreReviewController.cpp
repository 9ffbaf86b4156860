/*
 * Keeps one process-wide record, behind a mutex, of the rating requests and the installed
 * presenter: requestReview stamps each request with the main run loop's clock and calls the
 * presenter, and the other methods read, replace or clear that record.
 */
#include "platform/services/SKStoreReviewController.h"

#include <iostream>
#include <mutex>

namespace platform {

namespace {
struct Record {
    std::mutex mutex;
    std::vector<TimeInterval> requests;
    SKStoreReviewController::Presenter presenter;
};

Record& record()
{
    static Record shared;
    return shared;
}
} // namespace

void SKStoreReviewController::requestReview()
{
    auto& shared = record();
    Presenter presenter;
    {
        std::lock_guard lock(shared.mutex);
        shared.requests.push_back(RunLoop::main()->now());
        // The presenter is copied out and called after the lock is released, so a presenter that
        // calls requests() or setPresenter() does not deadlock on this non-recursive mutex.
        presenter = shared.presenter;
    }
    std::cerr << "SKStoreReviewController: rating requested\n";
    if (presenter)
        presenter();
}

std::vector<TimeInterval> SKStoreReviewController::requests()
{
    auto& shared = record();
    std::lock_guard lock(shared.mutex);
    return shared.requests;
}

void SKStoreReviewController::setPresenter(Presenter presenter)
{
    auto& shared = record();
    std::lock_guard lock(shared.mutex);
    shared.presenter = std::move(presenter);
}

void SKStoreReviewController::resetForTesting()
{
    auto& shared = record();
    std::lock_guard lock(shared.mutex);
    shared.requests.clear();
    shared.presenter = nullptr;
}

} // namespace platform
