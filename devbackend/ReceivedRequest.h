#pragma once

#include "devbackend/Endpoint.h"
#include "devbackend/Params.h"
#include "devbackend/TokenCodec.h"

#include <optional>
#include <string>

namespace devbackend {

// One request as the server received it, with what it made of the token or authKey.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::optional<Endpoint> endpoint; // absent for a path the server does not serve
    std::string rawQuery; // as sent, escapes in place
    Params query; // decoded
    std::string contentType;
    std::string body;
    Params form; // decoded, for a form-encoded body

    std::optional<RequestToken> token; // present when the request's token decoded
    std::string tokenError; // why it did not (empty for requests that carry none)
    std::optional<StatusAuthKey> authKey;
    std::string authKeyError;

    bool faulted = false; // a scripted fault was applied to the answer
    int answerStatus = 0; // the HTTP status answered; 0 while the answer is pending or was dropped unsent

    bool tokenDecoded() const { return token.has_value(); }
    bool authKeyDecoded() const { return authKey.has_value(); }
};

} // namespace devbackend
