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

// An answer body: bytes held in memory, or a spooled file (a download), whose bytes stay in the file. The
// spool is never mapped: another program could truncate or rewrite it, and a mapping would then fault or
// change under its reader.
class HTTPBody {
public:
    HTTPBody() = default;
    explicit HTTPBody(std::string bytes);
    // Takes the spooled file: the body owns it from then on and removes it when released.
    static Expected<HTTPBody, HTTPError> spooledFile(const std::filesystem::path& path);
    ~HTTPBody();
    HTTPBody(HTTPBody&& other) noexcept;
    HTTPBody& operator=(HTTPBody&& other) noexcept;
    HTTPBody(const HTTPBody&) = delete;
    HTTPBody& operator=(const HTTPBody&) = delete;

    bool isSpooled() const { return !spoolFile_.empty(); }
    // The size of the body; a spooled body's, as the transfer left its file.
    std::size_t size() const { return isSpooled() ? spooledSize_ : bytes_.size(); }
    // The bytes of a body held in memory (a spooled body's are in its file: empty here).
    const char* data() const { return bytes_.data(); }
    std::string_view view() const { return bytes_; }

    // Writes the body to `path` so that a reader sees the old file or the whole new one, never a part. A
    // spooled body on the same file system as `path` is linked in under a temporary name and renamed, without
    // copying its bytes (and, like the spool itself, without syncing them to the disk); a spooled body
    // elsewhere is copied from its file through writeFileAtomically, and fails (ECANCELED) when its file no
    // longer holds what the transfer left; a body in memory goes through writeFileAtomically.
    std::error_code writeToFile(const std::filesystem::path& path) const;

private:
    void release();
    std::error_code copySpoolTo(const std::filesystem::path& path) const;

    std::string bytes_;
    std::size_t spooledSize_ = 0;
    std::filesystem::path spoolFile_;
};

struct HTTPResponse {
    long statusCode = 0;
    std::map<std::string, std::string> headers; // names in lower case
    HTTPBody body;
};

using HTTPResult = Expected<HTTPResponse, HTTPError>;

} // namespace platform
