/*
 * Holds the process-wide text measurer behind a mutex and makes a HeadlessTextMeasurer on first
 * use. current hands out a shared_ptr copy, so a caller keeps its measurer alive even if another
 * is installed meanwhile.
 */
#include "platform/ui/TextMeasurer.h"

#include "platform/ui/HeadlessTextMeasurer.h"

#include <mutex>

namespace platform {

namespace {
std::mutex measurerMutex;
std::shared_ptr<const TextMeasurer>& measurerSlot()
{
    static std::shared_ptr<const TextMeasurer> measurer;
    return measurer;
}
} // namespace

std::shared_ptr<const TextMeasurer> TextMeasurer::current()
{
    std::lock_guard lock(measurerMutex);
    auto& measurer = measurerSlot();
    // Created lazily here, so after setCurrent(nullptr) the next call returns a fresh headless
    // measurer.
    if (!measurer)
        measurer = std::make_shared<HeadlessTextMeasurer>();
    return measurer;
}

void TextMeasurer::setCurrent(std::shared_ptr<const TextMeasurer> measurer)
{
    std::lock_guard lock(measurerMutex);
    measurerSlot() = std::move(measurer);
}

} // namespace platform
