#pragma once

#include "platform/foundation/HTTPTypes.h"

#include <atomic>
#include <optional>

namespace platform {

// One transfer of the HTTP client. The caller may keep it to cancel the transfer or, after the result
// arrived, to read the error the transfer ended with.
class HTTPTask {
public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    // Set on the main thread just before a failed transfer's completion runs.
    const std::optional<HTTPError>& error() const { return error_; }
    void setError(HTTPError error) { error_ = std::move(error); }

private:
    std::atomic<bool> cancelled_ { false };
    std::optional<HTTPError> error_;
};

} // namespace platform
