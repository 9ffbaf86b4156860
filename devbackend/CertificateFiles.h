#pragma once

#include "platform/foundation/Expected.h"

#include <filesystem>
#include <string>

namespace devbackend {

// The PEM files an HTTPS server is started with.
struct CertificateFiles {
    std::filesystem::path certificateFile;
    std::filesystem::path privateKeyFile;

    // A certificate for 127.0.0.1 and localhost signed by its own key, written as "certificate.pem" and
    // "private-key.pem" (owner-only) into `folder`, which is made when missing. The certificate file
    // doubles as the CA bundle that a client trusts the server with.
    static platform::Expected<CertificateFiles, std::string> createSelfSigned(const std::filesystem::path& folder);
};

} // namespace devbackend
