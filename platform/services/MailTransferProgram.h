#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The device's way of sending mail: a mail transfer program named in the settings ("mailProgram", an
// argument vector such as ["sendmail", "-t", "-i"]; none by default). The program gets the whole message
// on its standard input and must take the recipients from its headers; it runs with an argument vector,
// never through a shell, and no part of the message becomes an argument.
class MailTransferProgram {
public:
    // The configured argument vector; empty when none is configured or the setting is not a list of texts.
    static std::vector<std::string> arguments();
    // Configured, and the program can be found (PATH is searched for a bare name).
    static bool isAvailable();
    // The account's address: the setting "mailFrom", else the login name at the host name.
    static std::string senderAddress();
    // Runs the program with `message` (blocking); the reason when it could not be started or failed.
    static std::optional<std::string> deliver(const std::string& message);
};

} // namespace platform
