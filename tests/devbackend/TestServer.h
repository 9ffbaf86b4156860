#pragma once

// Helpers shared by the stand-in backend's tests: a started server, a plain HTTP client pointed at it,
// the app's own token and authKey, and a raw socket reader that sees exactly what went over the wire.
#include "backend/NetworkUtil.h"
#include "devbackend/DevBackend.h"
#include "platform/foundation/HTTPClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_devbackend {

inline std::string encode(std::string_view value) { return platform::HTTPClient::percentEncode(value); }

inline nlohmann::json parse(const httplib::Result& result)
{
    return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
}

// A folder of its own under the system's temporary folder, removed at the end of the test.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "devbackend-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// What a raw HTTP/1.1 exchange delivered before the server closed the connection.
struct WireAnswer {
    int status = 0;
    long long contentLength = -1;
    std::string headers;
    std::string body; // the bytes after the headers
};

inline WireAnswer rawGet(int port, const std::string& target)
{
    WireAnswer answer;
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout { 10, 0 }; // a bound on a broken server, not a wait of the test
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return answer;
    }
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(socket, request.data(), request.size(), 0);
    std::string received;
    char buffer[16384];
    for (ssize_t got; (got = ::recv(socket, buffer, sizeof buffer, 0)) > 0;)
        received.append(buffer, static_cast<std::size_t>(got));
    ::close(socket);

    auto end = received.find("\r\n\r\n");
    if (end == std::string::npos)
        return answer;
    answer.headers = received.substr(0, end);
    answer.body = received.substr(end + 4);
    answer.status = std::atoi(answer.headers.c_str() + answer.headers.find(' ') + 1);
    if (auto at = answer.headers.find("Content-Length: "); at != std::string::npos)
        answer.contentLength = std::atoll(answer.headers.c_str() + at + 16);
    return answer;
}

// A started stand-in backend with the default catalogue and a client for it.
class DevBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto started = backend.start();
        ASSERT_TRUE(started) << started.error();
        client = std::make_unique<httplib::Client>(backend.baseURL());
        client->set_read_timeout(10, 0);
    }

    static std::string token() { return NetworkUtil::makeRequestToken(); }

    httplib::Result getHome(const std::string& inputText, const std::string& token = DevBackendTest::token())
    {
        return client->Post("/api/bookmark/getHomeResponse",
            platform::HTTPClient::formBody({ { "inputText", inputText }, { "token", token } }),
            "application/x-www-form-urlencoded");
    }

    httplib::Result getFeed(
        const std::string& path, const std::string& key, const std::string& value, const std::string& cursor)
    {
        return client->Get(path + "?token=" + encode(token()) + "&" + key + "=" + encode(value) + "&cursor=" + cursor);
    }

    httplib::Result getPost(const std::string& link)
    {
        return client->Get("/api/bookmark/getTTPostDetailv2?token=" + encode(token()) + "&url=" + encode(link));
    }

    std::string link(std::string_view relative) const { return backend.url(relative); }

    devbackend::DevBackend backend;
    std::unique_ptr<httplib::Client> client;
};

} // namespace testing_devbackend
