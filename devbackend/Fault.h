#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace devbackend {

// A scripted misbehaviour for one request. What it does not replace comes from the normal answer, so a
// delay alone answers normally, only later.
struct Fault {
    std::optional<int> replacementStatus;
    std::optional<std::string> replacementBody;
    std::string contentType = "application/json"; // of a replaced body
    std::chrono::milliseconds delayBefore { 0 };
    // Send the headers with the full Content-Length, then only part of the body, then close the connection.
    bool dropsMidBody = false;
    std::optional<std::size_t> bytesBeforeDrop; // absent: half of the body

    // Any HTTP status with any body (empty by default).
    static Fault status(int httpStatus, std::string body = "", std::string contentType = "application/json");
    // 200 with the given body in place of the answer: malformed JSON, a wrong record, anything.
    static Fault body(std::string body, std::string contentType = "application/json");
    static Fault emptyBody();
    // 200 with an HTML page where JSON is expected, as a captive portal or a proxy error page sends.
    static Fault htmlPage();
    static Fault delay(std::chrono::milliseconds delay);
    static Fault dropMidBody(std::optional<std::size_t> bytesSent = std::nullopt);

    // The same fault, answered only after `delay`.
    Fault after(std::chrono::milliseconds delay) const;
};

} // namespace devbackend
