#include "devbackend/DevBackend.h"

#include "devbackend/AnswerWriter.h"
#include "devbackend/InputResolver.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <fstream>

namespace devbackend {

namespace {
constexpr const char* jsonType = "application/json";
constexpr const char* formType = "application/x-www-form-urlencoded";
constexpr std::size_t streamChunk = 64 * 1024;

std::string dump(const nlohmann::json& value)
{
    // Inputs are echoed into answers; bytes that are no UTF-8 must not stop the answer.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool carriesToken(Endpoint endpoint) { return endpoint != Endpoint::status && endpoint != Endpoint::media; }

// A streaming body: the file is read chunk by chunk as the client takes it, never held whole, and the
// connection is closed once `cut` bytes are out (the file's size unless a drop is scripted).
httplib::ContentProvider fileProvider(const std::filesystem::path& path, std::size_t cut)
{
    auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
    return [file, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        // Returning false ends the response. This happens once `cut` bytes have been sent, or when
        // the file could not be opened or read, and the library then closes the connection.
        if (offset >= cut || !*file)
            return false;
        // Each call reads at most one 64 KiB chunk and never goes past `cut`. With cut 500, offset
        // 0 and length 1000, it sends 500 bytes, and the next call at offset 500 stops.
        std::vector<char> buffer(std::min({ length, streamChunk, cut - offset }));
        file->seekg(static_cast<std::streamoff>(offset));
        file->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        auto got = static_cast<std::size_t>(file->gcount());
        return got > 0 && sink.write(buffer.data(), got);
    };
}

httplib::ContentProvider truncatedProvider(std::string body, std::size_t cut)
{
    return [body = std::move(body), cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        // Only the first `cut` bytes go out, and only on the first call. The declared length is
        // the full body size, so the client sees the body end early.
        if (offset == 0 && cut > 0)
            sink.write(body.data(), cut);
        return false;
    };
}
} // namespace

struct DevBackend::Answer {
    int status = 200;
    std::string contentType = jsonType;
    std::string body;
    std::optional<MediaStore::File> file; // streamed in place of the body

    // All JSON answers go through `dump`, so malformed UTF-8 in echoed input is replaced rather
    // than thrown on.
    static Answer json(const nlohmann::json& value, int status = 200) { return { status, jsonType, dump(value), {} }; }
    static Answer rejected(const std::string& what, const std::string& reason)
    {
        // Authentication failures are 401 with status 0, naming the rejected parameter and the
        // decoder's reason.
        return json({ { "status", 0 }, { "error", what + " rejected" }, { "reason", reason } }, 401);
    }
};

DevBackend::DevBackend()
    : statusJSON_(defaultStatusJSON())
    , catalogue_(std::make_shared<const Catalogue>(Catalogue::makeDefault()))
{
}

DevBackend::~DevBackend() { stop(); }

std::string DevBackend::defaultStatusJSON()
{
    // Full mode, HD saving offered, and nothing that would open a popup at the app's first screen.
    return dump({ { "isR", false }, { "baseMaintenanceText", "" }, { "lastVersion", "" }, { "saveHQ", true },
        { "appPromote", nlohmann::json::array() } });
}

platform::Expected<int, std::string> DevBackend::start() { return start(Options()); }

platform::Expected<int, std::string> DevBackend::start(Options options)
{
    // A second start while running is refused rather than replacing the server.
    if (server_)
        return platform::unexpected(std::string("already running on ") + baseURL_);
    // Explicit tables take precedence; otherwise the shared settings must yield usable tables or
    // start fails before any socket is opened.
    if (options.tables) {
        tables_ = *options.tables;
    } else {
        auto tables = ScrambleTables::fromSharedSettings();
        if (!tables)
            return platform::unexpected("the settings' tables are unusable: " + tables.error());
        tables_ = tables.value();
    }
    if (options.catalogue)
        setCatalogue(std::move(*options.catalogue));
    media_.registerFolder(options.mediaFolder);
    onRequest_ = std::move(options.onRequest);

    if (options.tls)
        server_ = std::make_unique<httplib::SSLServer>(
            options.tls->certificateFile.c_str(), options.tls->privateKeyFile.c_str());
    else
        server_ = std::make_unique<httplib::Server>();
    if (!server_->is_valid()) {
        server_.reset();
        return platform::unexpected(std::string("the certificate or its key cannot be used"));
    }
    // At least two worker threads are used, whatever `options.threads` asks for.
    auto threads = std::max<std::size_t>(options.threads, 2);
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // One request per connection: no idle keep-alive connection holds a thread, so stop() is prompt.
    server_->set_keep_alive_max_count(1);
    server_->set_payload_max_length(1024 * 1024);
    int listeningSocket = -1;
    server_->set_socket_options([&listeningSocket](int socket) {
        // Without the library's SO_REUSEPORT, a fixed port that is taken fails instead of being shared.
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listeningSocket = socket;
    });
    installRoutes();

    // Port 0 asks for any free port and takes the one bound. A fixed port yields -1 on failure, so
    // both failure paths meet the check below.
    int port = options.port == 0 ? server_->bind_to_any_port("127.0.0.1")
                                 : (server_->bind_to_port("127.0.0.1", options.port) ? options.port : -1);
    if (port <= 0) {
        server_.reset();
        return platform::unexpected("cannot listen on 127.0.0.1 port " + std::to_string(options.port));
    }
    // The library listens with a backlog of 5: a burst of parallel clients overflows it and the last ones
    // wait out a SYN retransmission (a second). Listening again on the bound socket raises the backlog.
    ::listen(listeningSocket, SOMAXCONN);
    port_ = port;
    baseURL_ = std::string(options.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port);
    {
        std::lock_guard lock(stopMutex_);
        // The flag is cleared before the accept thread starts, so a stop from an earlier run does
        // not cut this run's delays short.
        stopping_ = false;
    }
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // stop() only takes effect once the accept loop runs; the socket already listens, so this is short.
    while (!server_->is_running())
        std::this_thread::yield();
    return port_;
}

void DevBackend::stop()
{
    if (!server_)
        return;
    {
        std::lock_guard lock(stopMutex_);
        // The flag is set and waiters are woken before the server stops. Handlers sleeping in a
        // scripted delay then return at once instead of holding up the join.
        stopping_ = true;
    }
    stopSignal_.notify_all();
    server_->stop();
    thread_.join();
    server_.reset();
    port_ = 0;
    // While stopped, the base URL is empty, so `url` leaves the path server-relative.
    baseURL_.clear();
}

bool DevBackend::isRunning() const { return server_ && server_->is_running(); }

std::string DevBackend::url(std::string_view link) const
{
    // Only server-relative links get the base URL; "/media/a.jpg" becomes base URL +
    // "/media/a.jpg", while full URLs and empty text pass through.
    return link.starts_with('/') ? baseURL_ + std::string(link) : std::string(link);
}

void DevBackend::installRoutes()
{
    auto& server = *server_;
    // Any exception thrown by a route becomes a 500 with a small JSON body instead of a dropped
    // connection.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content(dump({ { "error", "internal error" } }), jsonType);
    });
    // Every route is wrapped so that logging, faults and streaming in `serve` apply to all
    // endpoints alike.
    auto route = [this](std::optional<Endpoint> endpoint, Producer produce) {
        return [this, endpoint, produce = std::move(produce)](const httplib::Request& request,
                   httplib::Response& response) { serve(endpoint, request, response, produce); };
    };
    server.Get("/api/bookmark/getStatusQV",
        route(Endpoint::status, [this](const ReceivedRequest& r) { return statusAnswer(r); }));
    server.Post("/api/bookmark/getHomeResponse",
        route(Endpoint::home, [this](const ReceivedRequest& r) { return homeAnswer(r); }));
    server.Get("/api/bookmark/getTTPostDetailv2",
        route(Endpoint::post, [this](const ReceivedRequest& r) { return postAnswer(r); }));
    for (auto [path, endpoint] : { std::pair { "/api/bookmark/getTTUserFeedv2", Endpoint::userFeed },
             { "/api/bookmark/getTTMusicFeed", Endpoint::musicFeed },
             { "/api/bookmark/getTTCollectionFeed", Endpoint::collectionFeed } }) {
        server.Get(
            path, route(endpoint, [this, endpoint](const ReceivedRequest& r) { return feedAnswer(endpoint, r); }));
    }
    // The pattern admits no slash, so the name passed on is the single path segment after
    // "/media/".
    server.Get("/media/([^/]+)", route(Endpoint::media, [this](const ReceivedRequest& r) {
        return mediaAnswer(r.path.substr(std::string_view("/media/").size()));
    }));
    // The catch-all patterns are registered last because the library tries handlers in
    // registration order. Registered earlier, they would swallow the real endpoints. Unknown paths
    // have no endpoint, so they are logged but never faulted.
    auto notFound = route(std::nullopt, [](const ReceivedRequest&) {
        return Answer::json({ { "error", "not found" } }, 404);
    });
    server.Get(".*", notFound);
    server.Post(".*", notFound);
}

void DevBackend::serve(std::optional<Endpoint> endpoint, const httplib::Request& request, httplib::Response& response,
    const Producer& produce)
{
    auto received = describe(endpoint, request);
    auto sequence = record(received);
    auto fault = endpoint ? faults_.next(*endpoint) : std::nullopt;
    // A delay interrupted by stop answers 503 without producing an answer, and is still marked as
    // faulted in the log.
    if (fault && fault->delayBefore.count() > 0 && !waitUnlessStopping(fault->delayBefore)) {
        response.status = 503;
        complete(sequence, true, 503);
        return;
    }

    Answer answer = produce(received);
    // A replacement body also drops any file, so a faulted media request sends the scripted text
    // instead.
    if (fault && fault->replacementBody) {
        answer.body = *fault->replacementBody;
        answer.contentType = fault->contentType;
        answer.file.reset();
    }
    if (fault && fault->replacementStatus)
        answer.status = *fault->replacementStatus;

    response.status = answer.status;
    bool drop = fault && fault->dropsMidBody;
    // A plain 200 file answer with a Range header is recorded as 206, so the log matches what the
    // library sends. A replaced or non-200 status keeps the full body.
    if (answer.file && answer.status == 200 && !request.ranges.empty()) {
        // Left unset, the status becomes 206 with the requested range cut from the file.
        response.status = -1;
        answer.status = 206;
    }
    if (answer.file) {
        auto size = static_cast<std::size_t>(answer.file->size);
        // Without an explicit byte count, a drop cuts at half the size: a 1001-byte file stops
        // after 500 bytes. Any count is clamped to the size.
        auto cut = drop ? std::min(fault->bytesBeforeDrop.value_or(size / 2), size) : size;
        response.set_content_provider(size, answer.file->contentType, fileProvider(answer.file->path, cut));
    } else if (drop) {
        auto size = answer.body.size();
        auto cut = std::min(fault->bytesBeforeDrop.value_or(size / 2), size);
        response.set_content_provider(size, answer.contentType, truncatedProvider(std::move(answer.body), cut));
    } else {
        response.set_content(answer.body, answer.contentType);
    }
    // Only a request that got a fault is marked faulted; the recorded status is the final one,
    // including a replacement or 206.
    complete(sequence, fault.has_value(), answer.status);
}

ReceivedRequest DevBackend::describe(std::optional<Endpoint> endpoint, const httplib::Request& request) const
{
    ReceivedRequest received;
    received.method = request.method;
    received.path = request.path;
    received.endpoint = endpoint;
    // The raw query is kept exactly as sent, after the first '?', alongside its parsed form.
    if (auto question = request.target.find('?'); question != std::string::npos)
        received.rawQuery = request.target.substr(question + 1);
    received.query = Params::parse(received.rawQuery);
    received.contentType = request.get_header_value("Content-Type");
    received.body = request.body;
    // The form is parsed only for the form content type, so a home request sent as JSON has an
    // empty form.
    if (received.contentType.starts_with(formType))
        received.form = Params::parse(received.body);

    // The status endpoint decodes an authKey; the other API endpoints decode a token. Media and
    // unmatched paths get neither, and each failure keeps its reason for the 401 answer.
    if (endpoint == Endpoint::status) {
        if (auto authKey = received.query.value("authKey"); !authKey)
            received.authKeyError = "no authKey";
        else if (auto decoded = decodeAuthKey(*authKey, tables_))
            received.authKey = decoded.value();
        else
            received.authKeyError = decoded.error();
    } else if (endpoint && carriesToken(*endpoint)) {
        // The home request carries its token in the form body, the others in the query.
        auto token = (*endpoint == Endpoint::home ? received.form : received.query).value("token");
        if (!token)
            received.tokenError = "no token";
        else if (auto decoded = decodeToken(*token, tables_))
            received.token = decoded.value();
        else
            received.tokenError = decoded.error();
    }
    return received;
}

std::uint64_t DevBackend::record(ReceivedRequest received)
{
    std::lock_guard lock(mutex_);
    // `sequences_` stays parallel to `requests_`, so an entry can be found by its sequence number
    // even after earlier entries were cleared.
    requests_.push_back(std::move(received));
    sequences_.push_back(nextSequence_);
    ++received_;
    return nextSequence_++;
}

void DevBackend::complete(std::uint64_t sequence, bool faulted, int status)
{
    std::optional<ReceivedRequest> finished;
    {
        std::lock_guard lock(mutex_);
        ++answered_;
        // The search runs from the end, where recent requests are. With sequences [3, 4, 5],
        // finding 4 gives distance(it, rend) = 2, so the index is 1. A request cleared meanwhile
        // is only counted as answered.
        auto it = std::find(sequences_.rbegin(), sequences_.rend(), sequence);
        if (it != sequences_.rend()) {
            auto& entry = requests_[static_cast<std::size_t>(std::distance(it, sequences_.rend()) - 1)];
            entry.faulted = faulted;
            entry.answerStatus = status;
            if (onRequest_)
                finished = entry;
        }
    }
    // The callback runs on a copy after the lock is released, so it may call back into this object
    // without waiting on `mutex_`.
    if (finished)
        onRequest_(*finished);
}

bool DevBackend::waitUnlessStopping(std::chrono::milliseconds delay)
{
    std::unique_lock lock(stopMutex_);
    // It returns true when the whole delay passed, and false as soon as stop sets the flag.
    return !stopSignal_.wait_for(lock, delay, [this] { return stopping_; });
}

std::vector<ReceivedRequest> DevBackend::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<ReceivedRequest> DevBackend::requests(Endpoint endpoint) const
{
    std::lock_guard lock(mutex_);
    std::vector<ReceivedRequest> matching;
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(matching),
        [endpoint](const ReceivedRequest& r) { return r.endpoint == endpoint; });
    return matching;
}

std::size_t DevBackend::requestCount() const
{
    std::lock_guard lock(mutex_);
    return requests_.size();
}

std::size_t DevBackend::requestsInProgress() const
{
    std::lock_guard lock(mutex_);
    // The counters are not touched by clearRequests, so this stays correct across a clear.
    return received_ - answered_;
}

void DevBackend::clearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
    sequences_.clear();
}

void DevBackend::setStatusJSON(std::string text)
{
    std::lock_guard lock(mutex_);
    statusJSON_ = std::move(text);
}

std::string DevBackend::statusJSON() const
{
    std::lock_guard lock(mutex_);
    return statusJSON_;
}

Catalogue DevBackend::catalogue() const { return *catalogueSnapshot(); }

void DevBackend::setCatalogue(Catalogue catalogue)
{
    // The new catalogue is built outside the lock; only the pointer swap holds it.
    auto replacement = std::make_shared<const Catalogue>(std::move(catalogue));
    std::lock_guard lock(mutex_);
    catalogue_ = std::move(replacement);
}

void DevBackend::updateCatalogue(const std::function<void(Catalogue&)>& change)
{
    std::lock_guard lock(mutex_);
    // Copy-on-write: the change edits a fresh copy, and snapshots already handed to running
    // requests keep the old catalogue. The change runs while `mutex_` is held, so logging and
    // other reads wait for it.
    auto copy = std::make_shared<Catalogue>(*catalogue_);
    change(*copy);
    catalogue_ = std::move(copy);
}

std::shared_ptr<const Catalogue> DevBackend::catalogueSnapshot() const
{
    std::lock_guard lock(mutex_);
    return catalogue_;
}

DevBackend::Answer DevBackend::statusAnswer(const ReceivedRequest& received) const
{
    if (!received.authKey)
        return Answer::rejected("authKey", received.authKeyError);
    // The stored status text is sent verbatim, without being parsed, so whatever setStatusJSON
    // stored is exactly what clients get.
    return { 200, jsonType, statusJSON(), {} };
}

DevBackend::Answer DevBackend::homeAnswer(const ReceivedRequest& received) const
{
    // A wrong content type is a 400, checked before the token, because without a form the token
    // cannot be read.
    if (!received.contentType.starts_with(formType))
        return Answer::json({ { "status", 0 }, { "error", std::string("expected a body of type ") + formType } }, 400);
    if (!received.token)
        return Answer::rejected("token", received.tokenError);
    auto catalogue = catalogueSnapshot();
    // A missing inputText resolves as empty input.
    auto match = InputResolver(*catalogue).resolve(received.form.value("inputText").value_or(""));
    return Answer::json(AnswerWriter(*catalogue, baseURL_).homeAnswer(match));
}

DevBackend::Answer DevBackend::postAnswer(const ReceivedRequest& received) const
{
    if (!received.token)
        return Answer::rejected("token", received.tokenError);
    auto catalogue = catalogueSnapshot();
    auto match = InputResolver(*catalogue).resolvePostLink(received.query.value("url").value_or(""));
    return Answer::json(AnswerWriter(*catalogue, baseURL_).postAnswer(match));
}

DevBackend::Answer DevBackend::feedAnswer(Endpoint endpoint, const ReceivedRequest& received) const
{
    if (!received.token)
        return Answer::rejected("token", received.tokenError);
    auto catalogue = catalogueSnapshot();
    AnswerWriter writer(*catalogue, baseURL_);
    auto cursor = received.query.value("cursor");
    switch (endpoint) {
    case Endpoint::userFeed:
        return Answer::json(writer.userFeedAnswer(received.query.value("username").value_or(""), cursor));
    case Endpoint::musicFeed:
        return Answer::json(writer.musicFeedAnswer(received.query.value("id").value_or(""), cursor));
    // Only the collection feed reaches the default case, since just the three feed endpoints are
    // routed here.
    default:
        return Answer::json(writer.collectionFeedAnswer(received.query.value("id").value_or(""), cursor));
    }
}

DevBackend::Answer DevBackend::mediaAnswer(const std::string& name) const
{
    auto file = media_.find(name);
    // An unknown media name is a plain-text 404, not JSON.
    if (!file)
        return { 404, "text/plain", "no such media\n", {} };
    return { 200, file->contentType, {}, std::move(file) };
}

} // namespace devbackend
