#pragma once

#include "platform/foundation/HTTPTask.h"
#include "platform/foundation/HTTPTypes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkQueue.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>

namespace platform {

// The HTTP client. Transfers run on the client's own threads; every progress report and every result is
// handed to the main run loop that was current when the transfer started.
class HTTPClient {
public:
    using Completion = std::function<void(HTTPResult)>;
    using Progress = std::function<void(double fractionCompleted)>;
    // Opens the file a download spools into (the default creates it for writing).
    using SpoolFileOpener = std::function<std::FILE*(const std::filesystem::path&)>;

    static HTTPClient& shared();
    explicit HTTPClient(std::size_t threads = 8);
    // Aborts the transfers in flight and fails the queued ones (each completion is still posted), so a
    // process that ends never waits for a server that stopped answering.
    ~HTTPClient();
    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

    // A request whose answer is kept in memory. Only HTTP statuses 200 to 299 are accepted; any other
    // status fails the request before its body is read.
    std::shared_ptr<HTTPTask> send(HTTPRequest request, Completion completion);

    // Transfers handed to the client whose result has not been posted to their run loop yet. Zero means
    // every result is either queued on its loop or delivered.
    std::size_t transfersInFlight() const { return inFlight_.load(); }

    // A file transfer: the body is spooled into `spoolDirectory` as it arrives and handed over as that file.
    // Any HTTP status counts; `progress` reports the fraction completed.
    std::shared_ptr<HTTPTask> download(
        HTTPRequest request, const std::filesystem::path& spoolDirectory, Progress progress, Completion completion);

    // Replaces how spool files are opened; an empty opener puts the default back. Tests stand a full disk in
    // here: a handle on /dev/full fails every write with "no space left", as a full disk does.
    static void setSpoolFileOpener(SpoolFileOpener opener);

    // Percent-encodes a URL query value: letters, digits and "-._~" stay, every other byte becomes %XX.
    static std::string percentEncode(std::string_view value);
    // application/x-www-form-urlencoded body of the fields, in the given order.
    static std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields);

    // One transfer's state while a worker thread runs it (internal).
    struct Transfer;

private:
    void perform(Transfer& transfer);
    // Runs the transfer until it ends or the client goes away; the transport's result.
    int runUntilDoneOrEnding(void* curl);

    std::atomic<bool> ending_ { false };
    std::atomic<std::size_t> inFlight_ { 0 };
    std::mutex runningMutex_;
    std::set<void*> running_; // the transfers' multi handles, to wake them when the client goes away
    // Declared last so that its threads are joined while the members above still exist.
    WorkQueue workers_;
};

} // namespace platform
