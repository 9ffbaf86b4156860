// quorvi-devbackend: the stand-in backend as a program of its own, for the demo and for trying the app
// by hand. Listens on 127.0.0.1 only and stops on SIGINT or SIGTERM.
#include "devbackend/DevBackend.h"
#include "devbackend/FaultScript.h"
#include "platform/foundation/Settings.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>

namespace {
void usage()
{
    std::cerr << "usage: quorvi-devbackend [--port N] [--settings FILE] [--faults FILE] [--cert FILE --key FILE]"
                 " [--quiet]\n"
                 "  --port N         listen on port N of 127.0.0.1 (0, the default, picks a free one)\n"
                 "  --settings FILE  read the token and authKey tables from FILE\n"
                 "  --faults FILE    misbehave as the fault script FILE says (see devbackend/faults)\n"
                 "  --cert, --key    serve HTTPS with these PEM files\n"
                 "  --quiet          do not print a line per request\n";
}

// std::stoi throws when the text has no leading number or the number is beyond int, and the catch
// turns that into no port. Requiring `used` to cover all the text refuses "80x". So "8080" gives
// 8080, "70000" is out of range, and "0" is accepted.
std::optional<int> parsePort(const std::string& text)
{
    try {
        std::size_t used = 0;
        int port = std::stoi(text, &used);
        if (used == text.size() && port >= 0 && port <= 65535)
            return port;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Called on the server's threads; one line per request, never two interleaved.
void printRequest(const devbackend::ReceivedRequest& request)
{
    // The static mutex is shared by every call, so lines from different server threads never mix.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // "-" marks a request whose path matched no endpoint.
    std::string endpoint = request.endpoint ? std::string(devbackend::endpointName(*request.endpoint)) : "-";
    std::cout << request.answerStatus << ' ' << request.method << ' ' << request.path << " (" << endpoint
              << (request.faulted ? ", scripted fault" : "") << ")";
    if (!request.tokenError.empty())
        std::cout << " token: " << request.tokenError;
    if (!request.authKeyError.empty())
        std::cout << " authKey: " << request.authKeyError;
    std::cout << std::endl;
}
} // namespace

int main(int argc, char** argv)
{
    devbackend::DevBackend::Options options;
    std::string certificate, key;
    std::optional<devbackend::FaultScript> faultScript;
    bool quiet = false;
    // An option with a value consumes the next argument through ++i; such an option given last has
    // no value and ends in usage(). For --port, --cert and --key a repeat replaces the earlier
    // value.
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        bool hasValue = i + 1 < argc;
        if (argument == "--port" && hasValue) {
            auto port = parsePort(argv[++i]);
            if (!port) {
                usage();
                return 2;
            }
            options.port = *port;
        } else if (argument == "--settings" && hasValue) {
            std::string file = argv[++i];
            // The settings are loaded while the arguments are read, so the tables are in place
            // before the backend starts.
            if (!platform::Settings::shared().loadFile(file)) {
                std::cerr << "cannot read the settings file " << file << "\n";
                return 2;
            }
        } else if (argument == "--faults" && hasValue) {
            auto script = devbackend::FaultScript::load(argv[++i]);
            if (!script) {
                std::cerr << "cannot use the fault script: " << script.error() << "\n";
                return 2;
            }
            // The script is only kept here; it is applied once the backend exists.
            faultScript = std::move(script.value());
        } else if (argument == "--cert" && hasValue) {
            certificate = argv[++i];
        } else if (argument == "--key" && hasValue) {
            key = argv[++i];
        } else if (argument == "--quiet") {
            quiet = true;
        } else {
            usage();
            return 2;
        }
    }
    // A certificate without a key, or a key without a certificate, is a usage error.
    if (certificate.empty() != key.empty()) {
        usage();
        return 2;
    }
    if (!certificate.empty())
        options.tls = devbackend::CertificateFiles { certificate, key };
    if (!quiet)
        options.onRequest = printRequest;

    // The server's threads inherit this mask, so the signals reach only the sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // This has to happen before the backend is constructed and started, as only threads created
    // after it inherit the mask.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    devbackend::DevBackend backend;
    // The faults are applied before start, so the first request already meets them.
    if (faultScript)
        faultScript->applyTo(backend.faults());
    auto started = backend.start(std::move(options));
    if (!started) {
        std::cerr << "quorvi-devbackend: " << started.error() << "\n";
        // A failed start exits with 1; bad arguments exit with 2.
        return 1;
    }
    std::cout << "listening on " << backend.baseURL() << std::endl;

    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives; which one it was is not used.
    sigwait(&signals, &received);
    backend.stop();
    std::cout << "stopped" << std::endl;
    return 0;
}
