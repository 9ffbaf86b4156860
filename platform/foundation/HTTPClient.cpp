#include "platform/foundation/HTTPClient.h"

#include "platform/foundation/BackgroundWriteback.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TemporaryName.h"
#include "platform/foundation/URL.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace platform {

namespace {
constexpr double progressStep = 0.01;
// A spooled body is handed to the disk in steps of this size while it arrives, from a thread of its own
// (BackgroundWriteback): the one sync of the finished file then finds almost nothing left to write, the
// transfer does not stall on the disk or the file system's journal, and it waits for the disk only when
// more than the bound is not written yet, so the dirty pages of a large body never pile up.
constexpr std::uint64_t spoolWritebackStep = 8u << 20;
constexpr std::uint64_t spoolMaxTrailing = 64u << 20;

// The transport's codes, in the platform's numbering; 28 stays reserved for "no space left" while spooling.
int transportCode(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return -1001;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return -1003;
    case CURLE_COULDNT_CONNECT:
        return -1004;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return -1005;
    case CURLE_PEER_FAILED_VERIFICATION:
        return -1202;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
        return -1200;
    case CURLE_TOO_MANY_REDIRECTS:
        return -1007;
    default:
        return -1;
    }
}

std::mutex spoolOpenerMutex;
HTTPClient::SpoolFileOpener& spoolOpenerSlot()
{
    static HTTPClient::SpoolFileOpener opener;
    return opener;
}

std::FILE* openSpoolFile(const std::filesystem::path& path)
{
    HTTPClient::SpoolFileOpener opener;
    {
        std::lock_guard lock(spoolOpenerMutex);
        opener = spoolOpenerSlot();
    }
    return opener ? opener(path) : std::fopen(path.c_str(), "wbe");
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};
} // namespace

struct HTTPClient::Transfer {
    HTTPRequest request;
    std::shared_ptr<HTTPTask> task;
    std::shared_ptr<RunLoop> loop;
    Completion completion;
    Progress progress;
    bool isDownload = false;
    std::filesystem::path spoolPath;

    // Filled on the worker thread.
    std::FILE* spool = nullptr;
    int spoolErrno = 0;
    std::uint64_t spooled = 0; // bytes written to the spool
    std::uint64_t handedToDisk = 0; // bytes flushed and handed to the writeback
    std::unique_ptr<BackgroundWriteback> writeback;
    bool rejectedStatus = false;
    std::string body;
    std::map<std::string, std::string> headers;
    double lastProgress = -1;
    CURL* curl = nullptr;
};

HTTPClient& HTTPClient::shared()
{
    static CurlGlobal global;
    static HTTPClient client;
    return client;
}

HTTPClient::HTTPClient(std::size_t threads)
    : workers_(threads, WorkQueue::WaitingJobsAtEnd::finish)
{
}

HTTPClient::~HTTPClient()
{
    ending_ = true;
    std::lock_guard lock(runningMutex_);
    for (void* multi : running_)
        curl_multi_wakeup(static_cast<CURLM*>(multi));
}

void HTTPClient::setSpoolFileOpener(SpoolFileOpener opener)
{
    std::lock_guard lock(spoolOpenerMutex);
    spoolOpenerSlot() = std::move(opener);
}

std::string HTTPClient::percentEncode(std::string_view value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string HTTPClient::formBody(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body.push_back('&');
        body += percentEncode(name) + "=" + percentEncode(value);
    }
    return body;
}

namespace {
bool isAccepted(long status) { return status >= 200 && status <= 299; }

size_t onHeader(char* buffer, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<HTTPClient::Transfer*>(context);
    std::string line(buffer, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        transfer.headers.clear(); // a redirect's headers do not belong to the final answer
    } else if (auto colon = line.find(':'); colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        auto begin = value.find_first_not_of(" \t");
        auto end = value.find_last_not_of(" \t\r\n");
        transfer.headers[name] = begin == std::string::npos ? "" : value.substr(begin, end - begin + 1);
    }
    return size * count;
}

// Hands the spool's last step to the disk writing (a hint: a file system that cannot write early still gets
// everything written by the final sync). False when the spool cannot be written.
bool startSpoolWriteback(HTTPClient::Transfer& transfer, bool atEnd = false)
{
    if (transfer.spooled - transfer.handedToDisk < (atEnd ? 1 : spoolWritebackStep))
        return true;
    if (std::fflush(transfer.spool) != 0)
        return false;
    transfer.handedToDisk = transfer.spooled;
    if (!transfer.writeback)
        transfer.writeback
            = std::make_unique<BackgroundWriteback>(::fileno(transfer.spool), spoolWritebackStep, spoolMaxTrailing);
    transfer.writeback->grew(static_cast<off_t>(transfer.spooled));
    if (atEnd)
        transfer.writeback->finished();
    return true;
}

size_t onBody(char* buffer, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<HTTPClient::Transfer*>(context);
    const size_t bytes = size * count;
    if (transfer.isDownload) {
        if (std::fwrite(buffer, 1, bytes, transfer.spool) != bytes) {
            transfer.spoolErrno = errno ? errno : EIO;
            return 0;
        }
        transfer.spooled += bytes;
        if (!startSpoolWriteback(transfer)) {
            transfer.spoolErrno = errno ? errno : EIO;
            return 0;
        }
        return bytes;
    }
    long status = 0;
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
    if (!isAccepted(status)) {
        transfer.rejectedStatus = true;
        return 0; // the body of a refused answer is never read
    }
    transfer.body.append(buffer, bytes);
    return bytes;
}

int onProgress(void* context, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<HTTPClient::Transfer*>(context);
    if (transfer.task->isCancelled())
        return 1;
    if (!transfer.progress)
        return 0;
    if (total <= 0) {
        // An answer without a length (chunked): how much is done cannot be told, but that the body has
        // started arriving is still reported once, as a fraction of 0, as the platform reports it.
        if (now > 0 && transfer.lastProgress < 0) {
            transfer.lastProgress = 0;
            transfer.loop->post([progress = transfer.progress] { progress(0); });
        }
        return 0;
    }
    double fraction = static_cast<double>(now) / static_cast<double>(total);
    if (transfer.lastProgress < 0 || fraction - transfer.lastProgress >= progressStep
        || (fraction >= 1 && transfer.lastProgress < 1)) {
        transfer.lastProgress = fraction;
        transfer.loop->post([progress = transfer.progress, fraction] { progress(fraction); });
    }
    return 0;
}
} // namespace

void HTTPClient::perform(Transfer& transfer)
{
    CURL* curl = curl_easy_init();
    transfer.curl = curl;
    curl_easy_setopt(curl, CURLOPT_URL, transfer.request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // An idle transfer fails after a minute, as the platform's default request time-out.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // Large media bodies go to the spool file in big pieces: fewer writes than with the default 16 KB.
    if (transfer.isDownload)
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 512L * 1024);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    std::string caBundle = Settings::shared().path("caBundle").string();
    if (!caBundle.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.c_str());
    struct curl_slist* headers = nullptr;
    for (const auto& [name, value] : transfer.request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    if (transfer.request.method == HTTPRequest::Method::post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, transfer.request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.request.body.size()));
    }
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    auto code = static_cast<CURLcode>(runUntilDoneOrEnding(curl));
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    transfer.curl = nullptr;
    if (transfer.spool) {
        if (code == CURLE_OK && transfer.spoolErrno == 0 && !startSpoolWriteback(transfer, true))
            transfer.spoolErrno = errno ? errno : EIO;
        transfer.writeback.reset();
        if (std::fclose(transfer.spool) != 0 && transfer.spoolErrno == 0 && code == CURLE_OK)
            transfer.spoolErrno = errno ? errno : EIO;
        transfer.spool = nullptr;
    }

    auto fail = [&](HTTPError error) {
        if (!transfer.spoolPath.empty()) {
            std::error_code ignored;
            std::filesystem::remove(transfer.spoolPath, ignored);
        }
        auto task = transfer.task;
        transfer.loop->post([task, completion = std::move(transfer.completion), error]() mutable {
            task->setError(error);
            completion(unexpected(std::move(error)));
        });
    };

    if (transfer.spoolErrno != 0)
        return fail({ HTTPError::Kind::transport, status, transfer.spoolErrno, std::strerror(transfer.spoolErrno) });
    if (transfer.rejectedStatus || (code == CURLE_OK && !transfer.isDownload && !isAccepted(status)))
        return fail({ HTTPError::Kind::unacceptableStatus, status, 0, "HTTP status " + std::to_string(status) });
    if (code == CURLE_ABORTED_BY_CALLBACK && (transfer.task->isCancelled() || ending_))
        return fail({ HTTPError::Kind::cancelled, 0, -999, "cancelled" });
    // A transfer cut off after the headers brought no answer: its status line is not handed on.
    if (code != CURLE_OK)
        return fail({ HTTPError::Kind::transport, 0, transportCode(code), curl_easy_strerror(code) });

    HTTPResponse response;
    response.statusCode = status;
    response.headers = std::move(transfer.headers);
    if (transfer.isDownload) {
        auto spooled = HTTPBody::spooledFile(transfer.spoolPath);
        if (!spooled)
            return fail(spooled.error());
        response.body = std::move(spooled.value());
    } else {
        response.body = HTTPBody(std::move(transfer.body));
    }
    auto answer = std::make_shared<HTTPResponse>(std::move(response));
    transfer.loop->post([completion = std::move(transfer.completion), answer] { completion(std::move(*answer)); });
}

int HTTPClient::runUntilDoneOrEnding(void* handle)
{
    // The transfer runs in a multi handle of its own, so that the client's end can wake its wait at once
    // instead of letting it sit until the idle limit.
    CURL* curl = static_cast<CURL*>(handle);
    CURLM* multi = curl_multi_init();
    curl_multi_add_handle(multi, curl);
    {
        std::lock_guard lock(runningMutex_);
        running_.insert(multi);
    }
    CURLcode result = CURLE_OK;
    for (;;) {
        if (ending_) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int active = 0;
        if (curl_multi_perform(multi, &active) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (active == 0) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE)
                    result = message->data.result;
            }
            break;
        }
        if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    {
        std::lock_guard lock(runningMutex_);
        running_.erase(multi);
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

std::shared_ptr<HTTPTask> HTTPClient::send(HTTPRequest request, Completion completion)
{
    return download(std::move(request), {}, nullptr, std::move(completion));
}

std::shared_ptr<HTTPTask> HTTPClient::download(
    HTTPRequest request, const std::filesystem::path& spoolDirectory, Progress progress, Completion completion)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->task = std::make_shared<HTTPTask>();
    transfer->loop = RunLoop::main();
    transfer->completion = std::move(completion);
    transfer->progress = std::move(progress);
    transfer->isDownload = !spoolDirectory.empty();
    transfer->request = std::move(request);
    auto task = transfer->task;

    auto scheme = URL::fromString(transfer->request.url);
    if (!scheme || (scheme->scheme() != "http" && scheme->scheme() != "https")) {
        HTTPError error { HTTPError::Kind::invalidRequest, 0, -1002, "unsupported URL" };
        transfer->loop->post([task, completion = std::move(transfer->completion), error]() mutable {
            task->setError(error);
            completion(unexpected(std::move(error)));
        });
        return task;
    }
    ++inFlight_;
    workers_.async([this, transfer, spoolDirectory] {
        // Every way out of this job has posted the result first.
        struct Landed {
            std::atomic<std::size_t>& count;
            ~Landed() { --count; }
        } landed { inFlight_ };
        if (transfer->isDownload) {
            std::error_code ignored;
            std::filesystem::create_directories(spoolDirectory, ignored);
            transfer->spoolPath = spoolDirectory / TemporaryName::transfer.make();
            transfer->spool = openSpoolFile(transfer->spoolPath);
            if (!transfer->spool) {
                int error = errno;
                transfer->spoolPath.clear();
                auto task = transfer->task;
                transfer->loop->post([task, completion = std::move(transfer->completion), error]() mutable {
                    HTTPError failure { HTTPError::Kind::transport, 0, error, std::strerror(error) };
                    task->setError(failure);
                    completion(unexpected(std::move(failure)));
                });
                return;
            }
        }
        perform(*transfer);
    });
    return task;
}

} // namespace platform
