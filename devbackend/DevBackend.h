#pragma once

#include "data/ScrambleTables.h"
#include "devbackend/Catalogue.h"
#include "devbackend/CertificateFiles.h"
#include "devbackend/Endpoint.h"
#include "devbackend/Faults.h"
#include "devbackend/MediaStore.h"
#include "devbackend/ReceivedRequest.h"
#include "platform/foundation/Expected.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace devbackend {

struct DevBackendOptions {
    int port = 0; // 0: a free port
    std::optional<CertificateFiles> tls; // serve HTTPS with these files
    std::optional<ScrambleTables> tables; // absent: the shared settings' tables, read at start
    std::optional<Catalogue> catalogue; // absent: Catalogue::makeDefault()
    std::filesystem::path mediaFolder = QUORVI_DEVBACKEND_MEDIA_DIR; // its media files are served
    std::size_t threads = 16; // connections served at once
    // Called on a server thread after each answer has been sent (or dropped).
    std::function<void(const ReceivedRequest&)> onRequest;
};

// The stand-in of the app's backend: an HTTP(S) server on 127.0.0.1 that answers the six requests of
// the app from a fixture catalogue, serves media files, rejects tokens and authKeys that do not decode,
// and misbehaves on request. Every public operation may be called from any thread while it runs.
class DevBackend {
public:
    using Options = DevBackendOptions;

    DevBackend();
    ~DevBackend(); // stops
    DevBackend(const DevBackend&) = delete;
    DevBackend& operator=(const DevBackend&) = delete;

    // Listens on 127.0.0.1; the result is the port, or why the server could not start.
    platform::Expected<int, std::string> start();
    platform::Expected<int, std::string> start(Options options);
    // Ends delays in progress, closes the listening socket and waits for the server's threads.
    void stop();
    bool isRunning() const;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" (https with TLS); empty while stopped.
    std::string baseURL() const { return baseURL_; }
    // A server-relative link ("/media/video.mp4") with the base URL in front; others unchanged.
    std::string url(std::string_view link) const;
    std::string mediaURL(std::string_view name) const { return url("/media/" + std::string(name)); }
    const ScrambleTables& tables() const { return tables_; }

    Faults& faults() { return faults_; }
    MediaStore& media() { return media_; }

    // Received requests in arrival order, each recorded when it arrives and completed once answered.
    std::vector<ReceivedRequest> requests() const;
    std::vector<ReceivedRequest> requests(Endpoint endpoint) const;
    std::size_t requestCount() const;
    void clearRequests();
    // Requests received and not answered yet (or not dropped yet), counted apart from the record, so a
    // request that a clear removed while on its way is still counted until its answer leaves.
    std::size_t requestsInProgress() const;

    // The body of every status answer (any text, also invalid JSON); full mode by default.
    void setStatusJSON(std::string text);
    std::string statusJSON() const;
    static std::string defaultStatusJSON();

    Catalogue catalogue() const;
    void setCatalogue(Catalogue catalogue);
    // Changes the catalogue in place; requests in flight keep the catalogue they started with. `change`
    // runs under the server's lock and must not call back into the server.
    void updateCatalogue(const std::function<void(Catalogue&)>& change);

private:
    struct Answer;
    using Producer = std::function<Answer(const ReceivedRequest&)>;

    void installRoutes();
    void serve(std::optional<Endpoint> endpoint, const httplib::Request& request, httplib::Response& response,
        const Producer& produce);
    ReceivedRequest describe(std::optional<Endpoint> endpoint, const httplib::Request& request) const;
    std::uint64_t record(ReceivedRequest received);
    void complete(std::uint64_t sequence, bool faulted, int status);
    bool waitUnlessStopping(std::chrono::milliseconds delay);
    std::shared_ptr<const Catalogue> catalogueSnapshot() const;

    Answer statusAnswer(const ReceivedRequest& received) const;
    Answer homeAnswer(const ReceivedRequest& received) const;
    Answer postAnswer(const ReceivedRequest& received) const;
    Answer feedAnswer(Endpoint endpoint, const ReceivedRequest& received) const;
    Answer mediaAnswer(const std::string& name) const;

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::string baseURL_;
    ScrambleTables tables_;
    std::function<void(const ReceivedRequest&)> onRequest_;
    Faults faults_;
    MediaStore media_;

    mutable std::mutex mutex_; // guards the members below
    std::vector<ReceivedRequest> requests_;
    std::vector<std::uint64_t> sequences_; // of requests_, to complete an entry after a clear
    std::uint64_t nextSequence_ = 1;
    std::size_t received_ = 0;
    std::size_t answered_ = 0;
    std::string statusJSON_;
    std::shared_ptr<const Catalogue> catalogue_;

    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

} // namespace devbackend
