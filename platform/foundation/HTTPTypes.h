#pragma once

#include "platform/foundation/Expected.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

struct HTTPRequest {
    enum class Method { get, post };
    Method method = Method::get;
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct HTTPError {
    enum class Kind {
        invalidRequest, // the request could not be made (an address that forms no URL)
        transport, // the transfer itself failed (no connection, reset, timeout, disk full while spooling)
        unacceptableStatus, // an HTTP status outside 200 to 299; the body was not read
        cancelled,
    };
    Kind kind = Kind::transport;
    long statusCode = 0; // the HTTP status when an answer arrived, else 0
    int code = 0; // the transport's own error number (28 for no space left while spooling)
    std::string description;
};

// An answer body: bytes held in memory, or a spooled file mapped into memory.
class HTTPBody {
public:
    HTTPBody() = default;
    explicit HTTPBody(std::string bytes);
    // Maps the spooled file. The body owns the file from then on and removes it when released.
    static Expected<HTTPBody, HTTPError> mapFile(const std::filesystem::path& path);
    ~HTTPBody();
    HTTPBody(HTTPBody&& other) noexcept;
    HTTPBody& operator=(HTTPBody&& other) noexcept;
    HTTPBody(const HTTPBody&) = delete;
    HTTPBody& operator=(const HTTPBody&) = delete;

    const char* data() const { return mapped_ ? static_cast<const char*>(mapped_) : bytes_.data(); }
    std::size_t size() const { return mapped_ ? mappedSize_ : bytes_.size(); }
    std::string_view view() const { return { data(), size() }; }

    // Writes the body to `path` so that a reader sees the old file or the whole new one, never a part. A
    // spooled body on the same file system as `path` is linked in under a temporary name and renamed, without
    // copying its bytes (and, like the spool itself, without syncing them to the disk); any other body goes
    // through writeFileAtomically.
    std::error_code writeToFile(const std::filesystem::path& path) const;

private:
    void release();
    std::string bytes_;
    void* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
    std::filesystem::path spoolFile_;
};

struct HTTPResponse {
    long statusCode = 0;
    std::map<std::string, std::string> headers; // names in lower case
    HTTPBody body;
};

using HTTPResult = Expected<HTTPResponse, HTTPError>;

} // namespace platform
