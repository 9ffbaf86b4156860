/*
 * Named constructors of Fault: each one sets only the members its misbehaviour needs and leaves
 * the others at their defaults, so the results can be combined with after().
 */
#include "devbackend/Fault.h"

namespace devbackend {

Fault Fault::status(int httpStatus, std::string body, std::string contentType)
{
    Fault fault;
    fault.replacementStatus = httpStatus;
    fault.replacementBody = std::move(body);
    fault.contentType = std::move(contentType);
    return fault;
}

Fault Fault::body(std::string body, std::string contentType)
{
    // A body given here always comes with status 200; use Fault::status to pair a body with
    // another status.
    return status(200, std::move(body), std::move(contentType));
}

Fault Fault::emptyBody() { return body(""); }

Fault Fault::htmlPage()
{
    return body("<!DOCTYPE html>\n<html><head><title>Service Unavailable</title></head>"
                "<body><h1>Service Unavailable</h1><p>Please try again later.</p></body></html>\n",
        "text/html; charset=utf-8");
}

Fault Fault::delay(std::chrono::milliseconds delay)
{
    Fault fault;
    fault.delayBefore = delay;
    return fault;
}

Fault Fault::dropMidBody(std::optional<std::size_t> bytesSent)
{
    Fault fault;
    fault.dropsMidBody = true;
    fault.bytesBeforeDrop = bytesSent;
    return fault;
}

Fault Fault::after(std::chrono::milliseconds delay) const
{
    // Copies every member and overwrites only delayBefore, so Fault::delay(a).after(b) waits b,
    // not a + b.
    Fault fault = *this;
    fault.delayBefore = delay;
    return fault;
}

} // namespace devbackend
