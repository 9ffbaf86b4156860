/*
 * Finds, checks and runs the mail transfer program configured in the settings. Each call to
 * arguments rereads the setting "mailProgram", so isAvailable and deliver always see the current
 * value. isAvailable searches for the program the way a shell would but never starts it. deliver
 * runs it with the message on its standard input and turns a start failure or an unsuccessful exit
 * into a reason text. senderAddress gives a From address even when nothing is configured.
 */
#include "platform/services/MailTransferProgram.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Subprocess.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {
bool isExecutable(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// A name holding a slash is checked as it stands; a bare name is tried in each PATH folder in
// turn, with a fixed list of folders when PATH is unset.
bool findProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return isExecutable(name);
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // Using "<=" handles the part after the last colon: for "/bin:" the parts are "/bin" and "",
    // and the loop ends once start becomes 7.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        // An empty part, as in "::" or a leading colon, is skipped rather than read as the current
        // folder.
        if (!folder.empty() && isExecutable(std::filesystem::path(folder) / name))
            return true;
        start = end + 1;
    }
    return false;
}
} // namespace

std::vector<std::string> MailTransferProgram::arguments()
{
    auto value = Settings::shared().value("mailProgram");
    std::vector<std::string> arguments;
    if (!value.is_array())
        return arguments;
    for (auto& item : value) {
        // One item that is not text rejects the whole setting, so a half-valid vector is never
        // run.
        if (!item.is_string())
            return {};
        arguments.push_back(item.get<std::string>());
    }
    if (!arguments.empty() && arguments.front().empty())
        return {};
    return arguments;
}

bool MailTransferProgram::isAvailable()
{
    auto args = arguments();
    return !args.empty() && findProgram(args.front());
}

std::string MailTransferProgram::senderAddress()
{
    auto configured = Settings::shared().string("mailFrom");
    if (!configured.empty())
        return configured;
    std::string user = "user";
    // If the account cannot be looked up, "user" stays as the login name.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name && *entry->pw_name)
        user = entry->pw_name;
    char host[256] = {};
    // One byte less than the buffer is passed, and the buffer starts zeroed, so even a cut-off
    // host name stays terminated.
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        return user + "@localhost";
    return user + "@" + host;
}

// Returns nullopt on success; the reason texts name only the program, never the message.
std::optional<std::string> MailTransferProgram::deliver(const std::string& message)
{
    auto args = arguments();
    if (args.empty())
        return std::string("no mail program is configured");
    SubprocessOptions options;
    options.input = message;
    auto result = runSubprocess(args, options);
    if (result.startError)
        return "the mail program " + args.front() + " could not be started: " + result.startError.message();
    if (!result.succeeded())
        return "the mail program " + args.front() + " ended with status " + std::to_string(result.exitStatus);
    return std::nullopt;
}

} // namespace platform
