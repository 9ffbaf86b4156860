/*
 * Opens URLs by running external programs named in the settings. canOpenURL first requires a
 * parseable URL with a scheme. For web, file and mail schemes it then only checks that the opener
 * program is on PATH; any other scheme is put to the scheme-query program. open rejects text that
 * is not a URL at once, otherwise it runs the opener on a detached thread and posts the outcome to
 * the main run loop.
 */
#include "platform/foundation/DesktopURLOpener.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Subprocess.h"
#include "platform/foundation/URL.h"

#include <cstdlib>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {
std::string openerProgram() { return Settings::shared().string("urlOpenerProgram", "xdg-open"); }
std::string schemeQueryProgram() { return Settings::shared().string("urlSchemeQueryProgram", "xdg-mime"); }

// A name containing a slash is checked directly for execute permission. Otherwise each PATH folder
// is tried in order, with "/usr/bin:/bin" when PATH is unset.
bool programExists(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string paths = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // Using <= lets a trailing colon yield one last empty segment, which is then skipped: with
    // "/a:" the folders are "/a", then "" at start 3, and the loop breaks because no colon
    // follows.
    while (start <= paths.size()) {
        auto stop = paths.find(':', start);
        std::string folder = paths.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (stop == std::string::npos)
            break;
        start = stop + 1;
    }
    return false;
}

// One line for the person, naming the link and why it stayed closed (written at once: other threads print too).
std::string failureLine(const std::string& url, const std::string& program, const SubprocessResult& outcome)
{
    // Three outcomes: the program could not start, it exited with a status of zero or more, or no
    // exit status was recorded.
    std::string line = "Cannot open " + url + ": ";
    if (outcome.startError)
        line += "no program " + program + " to open it (" + outcome.startError.message() + ")";
    else if (outcome.exitStatus >= 0)
        line += program + " exited with status " + std::to_string(outcome.exitStatus);
    else
        line += program + " ended without an exit status";
    return line + "\n";
}

bool fallsBackToBrowser(const std::string& scheme)
{
    return scheme == "http" || scheme == "https" || scheme == "file" || scheme == "mailto";
}
} // namespace

std::string DesktopURLOpener::openableScheme(const std::string& url)
{
    auto formed = URL::fromString(url);
    if (!formed)
        return "";
    // A URL that begins with its scheme can never be taken for an option of the opener program.
    return formed->scheme();
}

bool DesktopURLOpener::canOpenURL(const std::string& url)
{
    auto scheme = openableScheme(url);
    if (scheme.empty())
        return false;
    if (fallsBackToBrowser(scheme) && programExists(openerProgram()))
        return true;
    SubprocessOptions options;
    options.captureOutput = true;
    options.quietErrors = true;
    auto answer = runSubprocess({ schemeQueryProgram(), "query", "default", "x-scheme-handler/" + scheme }, options);
    // The handler must be named in the output: a successful run that prints only white space
    // counts as no handler.
    return answer.succeeded() && answer.output.find_first_not_of(" \t\r\n") != std::string::npos;
}

void DesktopURLOpener::open(const std::string& url, std::function<void(bool)> completion)
{
    // The main loop is captured here, so the completion is posted there even though finish runs on
    // the worker thread.
    auto loop = RunLoop::main();
    auto finish = [loop, completion = std::move(completion)](bool opened) {
        // With an empty completion nothing is posted.
        if (completion)
            loop->post([completion, opened] { completion(opened); });
    };
    if (openableScheme(url).empty()) {
        std::cerr << "URL opener: not a URL: " << url << "\n";
        finish(false);
        return;
    }
    // The program name and the URL are copied into the thread, so it keeps no reference to the
    // caller or the settings.
    std::thread([program = openerProgram(), url, finish] {
        auto outcome = runSubprocess({ program, url });
        if (!outcome.succeeded())
            std::cerr << failureLine(url, program, outcome) << std::flush;
        // The completion gets true only when the opener reported success; a failure has already
        // been printed above.
        finish(outcome.succeeded());
    }).detach();
}

std::shared_ptr<URLOpening> makeDesktopURLOpener() { return std::make_shared<DesktopURLOpener>(); }

} // namespace platform
