#include "backend/NetworkUtil.h"
#include "devbackend/CertificateFiles.h"
#include "devbackend/TokenCodec.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {
using devbackend::Endpoint;
using devbackend::Fault;

class NetworkUtilTest : public ::testing::Test {
protected:
    BackendEnvironment env;

    template <class T> T waitFor(std::optional<T>& slot)
    {
        EXPECT_TRUE(env.loop.runUntil([&] { return slot.has_value(); }));
        return slot.value_or(T {});
    }

    std::optional<PostDetailBase> postDetail(const std::string& link)
    {
        std::optional<std::optional<PostDetailBase>> answer;
        NetworkUtil::requestPostDetail(link, [&](std::optional<PostDetailBase> r) { answer = std::move(r); });
        return waitFor(answer);
    }

    std::optional<HomeInputBase> home(const std::string& text)
    {
        std::optional<std::optional<HomeInputBase>> answer;
        NetworkUtil::requestHomeResponse(text, [&](std::optional<HomeInputBase> r) { answer = std::move(r); });
        return waitFor(answer);
    }

    std::pair<std::int64_t, std::optional<std::vector<Video>>> userFeed(const std::string& name, std::int64_t cursor)
    {
        std::optional<std::pair<std::int64_t, std::optional<std::vector<Video>>>> answer;
        NetworkUtil::requestUserFeed(name, cursor, [&](std::int64_t next, std::optional<std::vector<Video>> videos) {
            answer.emplace(next, std::move(videos));
        });
        return waitFor(answer);
    }

    long status()
    {
        std::optional<long> code;
        NetworkUtil::fetchStatus("0", [&](long c) { code = c; });
        return waitFor(code);
    }
};

TEST_F(NetworkUtilTest, PostLinkWithReservedAndNonAsciiCharactersArrivesWhole)
{
    const std::string link = "https://www.tiktok.com/@zoë/video/1?a=1&b=2#frag x+y/é";
    postDetail(link);
    auto received = env.primary.requests(Endpoint::post);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].query.value("url"), link);
    EXPECT_TRUE(received[0].tokenDecoded()) << received[0].tokenError;
}

TEST_F(NetworkUtilTest, PostAnswerHandling)
{
    struct Case {
        const char* why;
        Fault fault;
        bool present;
    };
    const Case cases[] = {
        { "status 1 without postDetail", Fault::body(R"({"status":1})"), true },
        { "status 0 with postDetail", Fault::body(R"({"status":0,"postDetail":{"id":"1"}})"), false },
        { "no status", Fault::body(R"({"postDetail":{"id":"1"}})"), false },
        { "404 with a JSON body", Fault::status(404, R"({"status":1})"), false },
        { "500 with a JSON body", Fault::status(500, R"({"status":1})"), false },
        { "200 with an empty body", Fault::emptyBody(), false },
        { "connection dropped mid-body", Fault::dropMidBody(), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        env.primary.faults().push(Endpoint::post, c.fault);
        auto answer = postDetail("https://www.tiktok.com/@a/video/1");
        EXPECT_EQ(answer.has_value(), c.present);
        if (answer) {
            EXPECT_FALSE(answer->postDetail);
        }
    }
}

TEST_F(NetworkUtilTest, HomeAnswerIsReducedWhenStatusIsNotPositive)
{
    env.primary.faults().push(
        Endpoint::home, Fault::body(R"({"status":0,"errorText":"Nothing found","responseType":"x","advancedError":true,
                       "postResponse":{"postDetail":{"id":"1"}},"profileResponse":{"userInfo":{}}})"));
    ConsoleCapture console;
    auto reduced = home("some text");
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->errorText, "Nothing found");
    EXPECT_EQ(reduced->advancedError, true);
    EXPECT_EQ(reduced->responseType, "x");
    EXPECT_FALSE(reduced->postResponse || reduced->profileResponse);
    EXPECT_TRUE(console.contains("success"));

    env.primary.faults().push(Endpoint::home, Fault::body(R"({"postResponse":{"postDetail":{"id":"1"}}})"));
    EXPECT_FALSE(home("some text")) << "an answer without status hands on nothing";

    auto received = env.primary.requests(Endpoint::home);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].form.keys(), (std::vector<std::string> { "inputText", "token" }));
    EXPECT_EQ(received[0].form.value("inputText"), "some text");
    EXPECT_TRUE(received[0].tokenDecoded()) << received[0].tokenError;
}

TEST_F(NetworkUtilTest, FeedAnswerHandling)
{
    struct Case {
        const char* body;
        std::int64_t cursor;
        std::optional<std::size_t> videos;
    };
    const Case cases[] = {
        { R"({"status":1})", 0, 0 },
        { R"({"status":1,"maxCursor":20,"videos":[]})", 20, 0 },
        { R"({"status":-1,"maxCursor":20})", 0, std::nullopt },
        { R"({"maxCursor":20,"videos":[]})", 0, std::nullopt },
        { R"({"status":1,"maxCursor":3,"videos":[{"id":"a"},{"id":"b"}]})", 3, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        env.primary.faults().push(Endpoint::userFeed, Fault::body(c.body));
        auto [cursor, videos] = userFeed("some user", -7);
        EXPECT_EQ(cursor, c.cursor);
        ASSERT_EQ(videos.has_value(), c.videos.has_value());
        if (videos) {
            EXPECT_EQ(videos->size(), *c.videos);
        }
    }
    auto received = env.primary.requests(Endpoint::userFeed);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].query.value("username"), "some user");
    EXPECT_EQ(received[0].query.value("cursor"), "-7");
}

TEST_F(NetworkUtilTest, StatusAnswersReplaceTheRecordOnlyWhenReadable)
{
    env.primary.setStatusJSON(R"({"isR":false,"lastVersion":"9.9"})");
    EXPECT_EQ(status(), 200);
    EXPECT_TRUE(appStatus.isFullMode());

    ConsoleCapture console;
    env.primary.faults().push(Endpoint::status, Fault::status(500, R"({"isR":true})"));
    EXPECT_EQ(status(), 500);
    EXPECT_TRUE(appStatus.isFullMode()) << "a refused answer leaves the record";
    EXPECT_FALSE(console.lines().empty()) << "the failure is described on the console";

    env.primary.faults().push(Endpoint::status, Fault::emptyBody());
    EXPECT_EQ(status(), 200);
    EXPECT_EQ(appStatus.lastVersion, "9.9");

    env.primary.faults().push(Endpoint::status, Fault::status(201, R"({"saveHQ":true})"));
    EXPECT_EQ(status(), 201);
    EXPECT_FALSE(appStatus.lastVersion) << "a readable 201 replaces the whole record";
    EXPECT_EQ(appStatus.saveHQ, true);

    env.primary.stop();
    EXPECT_EQ(status(), 0) << "no server listening";
}

TEST_F(NetworkUtilTest, StatusRequestCarriesCountAndDecodableAuthKey)
{
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    platform::Settings::shared().set("storefrontCountry", "USA");
    status();
    platform::UserDefaults::standardUserDefaults().set("userCount", 4);
    status();
    auto received = env.primary.requests(Endpoint::status);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].query.value("uCount"), "0");
    EXPECT_EQ(received[1].query.value("uCount"), "4");
    EXPECT_EQ(received[0].query.value("tstmp"), "0");
    ASSERT_TRUE(received[0].authKeyDecoded()) << received[0].authKeyError;
    EXPECT_EQ(received[0].authKey->version, "1.2.3");
    EXPECT_EQ(received[0].authKey->region, "US");
    EXPECT_EQ(received[0].authKey->country, "USA");
    EXPECT_EQ(received[0].query.value("authKey")->size(), 46u);
}

TEST(StatusAuthKey, WithoutRegionAndStorefrontBothDashesAreReplaced)
{
    ::setenv("LC_ALL", "C", 1);
    platform::Settings::shared().set("storefrontCountry", "");
    auto key = NetworkUtil::makeStatusAuthKey();
    auto decoded = devbackend::decodeAuthKey(key);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->region, "");
    EXPECT_EQ(decoded->country, "");
    EXPECT_EQ(key.size(), 7u + 4 * 6 + 10) << "\"1.2.3--\" with two dots and two dashes replaced";
}

TEST(RequestToken, Has224LettersDiffersEveryCallAndCarriesTheTime)
{
    auto before
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    std::string previous;
    for (int i = 0; i < 50; ++i) {
        auto token = NetworkUtil::makeRequestToken();
        ASSERT_EQ(token.size(), 224u);
        for (char c : token)
            ASSERT_TRUE(std::isalpha(static_cast<unsigned char>(c)));
        EXPECT_NE(token, previous);
        auto decoded = devbackend::decodeToken(token);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_GE(decoded->milliseconds, before);
        EXPECT_LE(decoded->milliseconds, before + 60'000);
        previous = token;
    }
}

TEST_F(NetworkUtilTest, SwitchSendsEveryLaterRequestToTheSecondary)
{
    status();
    useSecondaryBaseURL = true;
    status();
    home("user");
    postDetail("https://www.tiktok.com/@a/video/1");
    userFeed("user", 0);
    EXPECT_EQ(env.primary.requestCount(), 1u);
    EXPECT_EQ(env.secondary.requestCount(), 4u);
}

TEST(HTTPS, SelfSignedServerIsTrustedOnlyThroughTheSettingsBundle)
{
    BackendEnvironment env;
    auto certificate = devbackend::CertificateFiles::createSelfSigned(env.scratch / "tls");
    ASSERT_TRUE(certificate) << certificate.error();
    devbackend::DevBackend secure;
    devbackend::DevBackendOptions options;
    options.tls = certificate.value();
    ASSERT_TRUE(secure.start(options));
    auto& settings = platform::Settings::shared();
    settings.set("primaryBaseURL", secure.baseURL());

    auto fetch = [&] {
        std::optional<long> code;
        NetworkUtil::fetchStatus("0", [&](long c) { code = c; });
        EXPECT_TRUE(env.loop.runUntil([&] { return code.has_value(); }));
        return code.value_or(-1);
    };
    settings.set("caBundle", "");
    EXPECT_EQ(fetch(), 0) << "an unknown certificate is refused";
    settings.set("caBundle", certificate->certificateFile.string());
    EXPECT_EQ(fetch(), 200);
    settings.set("caBundle", "");
}

} // namespace
