/*
 * Tests NetworkUtil's requests, answer handling, token and key making, and HTTPS trust against a
 * local development backend set up by BackendEnvironment. Each helper starts one request and runs
 * the environment's loop until the completion fills an optional slot, then hands on what arrived.
 * Faults pushed for an endpoint shape that endpoint's next answer, and requests(endpoint) lists
 * what the server received, so one test can check both sides. Settings, user defaults, the
 * environment locale, appStatus and useSecondaryBaseURL are process-wide, so the order of steps
 * within a test matters.
 */
#include "backend/NetworkUtil.h"
#include "devbackend/CertificateFiles.h"
#include "devbackend/DefaultCatalogue.h"
#include "devbackend/TokenCodec.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/SettledWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using devbackend::Endpoint;
using devbackend::Fault;

class NetworkUtilTest : public ::testing::Test {
protected:
    BackendEnvironment env;

    // Runs the loop until the completion has filled the slot; on a timeout the EXPECT fails and a
    // default T is returned, so the test carries on with an empty answer instead of crashing.
    template <class T> T waitFor(std::optional<T>& slot)
    {
        EXPECT_TRUE(env.loop.runUntil([&] { return slot.has_value(); }));
        return slot.value_or(T {});
    }

    std::optional<PostDetailBase> postDetail(const std::string& link)
    {
        // The outer optional says whether the completion ran; the inner one is the answer, where
        // nullopt means no usable answer.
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

    using FeedRequest = void (*)(const std::string&, std::int64_t, NetworkUtil::FeedCompletion);
    // One helper for the music and collection feeds, which share the FeedRequest signature, so a
    // case table can pick the request function.
    std::pair<std::int64_t, std::optional<std::vector<Video>>> feed(
        FeedRequest request, const std::string& id, std::int64_t cursor)
    {
        std::optional<std::pair<std::int64_t, std::optional<std::vector<Video>>>> answer;
        request(id, cursor, [&](std::int64_t next, std::optional<std::vector<Video>> videos) {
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
    // Holds &, #, a space, a + and non-ASCII letters; the server must read back the exact same
    // value under url, so every reserved character has to be encoded on the way.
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
    // Only a status of 1 on a 200 answer is handed on; status 0, a missing status, an error code
    // even with status 1, an empty body or a dropped connection all give nullopt.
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
            // None of these bodies holds a usable postDetail, so a present answer has none either.
            EXPECT_FALSE(answer->postDetail);
        }
    }
}

TEST_F(NetworkUtilTest, HomeAnswerIsReducedWhenStatusIsNotPositive)
{
    // With status 0 the answer keeps its error text, error flag and response type but loses both
    // nested responses, even though the body holds them.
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
    // The console still reports success for this answer, although its status is not positive.
    EXPECT_TRUE(console.contains("success"));

    env.primary.faults().push(Endpoint::home, Fault::body(R"({"postResponse":{"postDetail":{"id":"1"}}})"));
    EXPECT_FALSE(home("some text")) << "an answer without status hands on nothing";

    auto received = env.primary.requests(Endpoint::home);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "POST");
    // The form carries exactly these two keys, in this order.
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
    // maxCursor is only taken with a positive status, else the cursor is 0; a missing list with
    // status 1 gives an empty list, and status -1 or no status gives no list at all.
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
        // A negative cursor is sent unchanged, as the query check below shows.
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

// Answers that fill every field reach the caller whole: nothing is dropped or mixed up on the way.
TEST_F(NetworkUtilTest, AnswersHandOnEveryField)
{
    using namespace recordfixtures;
    env.primary.faults().push(Endpoint::home, Fault::body(homeAnswer()));
    auto answer = home("anything");
    ASSERT_TRUE(answer);
    // expectEveryField compares each filled field of the parsed answer with the rows the fixture
    // wrote into the body.
    expectEveryField(*answer, homeRows());

    env.primary.faults().push(Endpoint::post, Fault::body(postAnswer()));
    auto post = postDetail("https://www.tiktok.com/@a/video/1");
    ASSERT_TRUE(post);
    expectEveryField(*post, postRows());

    env.primary.faults().push(Endpoint::userFeed, Fault::body(feedAnswer()));
    auto [cursor, videos] = userFeed("someone", 0);
    EXPECT_EQ(cursor, 32);
    ASSERT_TRUE(videos && videos->size() == 1);
    expectEveryField(videos->front(), videoRows());

    env.primary.setStatusJSON(statusAnswer());
    EXPECT_EQ(status(), 200);
    // The status answer is not handed to the completion; it lands in the shared appStatus record,
    // which is checked here.
    expectEveryField(appStatus, statusRows());
}

// The sound and the collection feed against the stand-in's catalogue: the right path, the id under its key,
// the cursor, and the page of posts the catalogue holds.
TEST_F(NetworkUtilTest, SoundAndCollectionFeedsPageThroughTheCatalogue)
{
    namespace fixtures = devbackend::fixtures;
    const auto catalogue = env.primary.catalogue();
    struct Case {
        const char* why;
        FeedRequest request;
        Endpoint endpoint;
        const char* path;
        std::string id;
        const devbackend::FixtureFeed& feed;
    };
    const Case cases[] = {
        { "sound", &NetworkUtil::requestMusicFeed, Endpoint::musicFeed, "/api/bookmark/getTTMusicFeed",
            std::string(fixtures::soundId), catalogue.sound(fixtures::soundId)->feed },
        { "collection", &NetworkUtil::requestCollectionFeed, Endpoint::collectionFeed,
            "/api/bookmark/getTTCollectionFeed", std::string(fixtures::collectionId),
            catalogue.collection(fixtures::collectionId)->feed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The test asks for the second page, so the fixture must hold more posts than one page.
        ASSERT_GT(c.feed.postIds.size(), c.feed.pageSize) << "the fixture has a second page";
        const auto second = static_cast<std::int64_t>(c.feed.pageSize);
        auto [next, videos] = feed(c.request, c.id, second);
        // Worked example: with a page size of 10 and 25 posts, cursor 10 yields min(10, 15) = 10
        // videos, ids 10 to 19, and since 25 > 20 the next cursor is 20; with 18 posts it yields 8
        // videos and next cursor 0.
        const std::size_t expected = std::min(c.feed.pageSize, c.feed.postIds.size() - c.feed.pageSize);
        ASSERT_TRUE(videos);
        ASSERT_EQ(videos->size(), expected);
        for (std::size_t i = 0; i < expected; ++i)
            EXPECT_EQ(videos->at(i).id, c.feed.postIds[c.feed.pageSize + i]);
        const bool last = c.feed.postIds.size() <= 2 * c.feed.pageSize;
        EXPECT_EQ(next, last ? 0 : 2 * second);

        auto received = env.primary.requests(c.endpoint);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].path, c.path);
        // Exactly these three query keys, in this order.
        EXPECT_EQ(received[0].query.keys(), (std::vector<std::string> { "token", "id", "cursor" }));
        EXPECT_EQ(received[0].query.value("id"), c.id);
        EXPECT_EQ(received[0].query.value("cursor"), std::to_string(second));
        EXPECT_TRUE(received[0].tokenDecoded()) << received[0].tokenError;

        // A fresh request with an id the catalogue lacks; the cursor comes back 0 and no list is
        // handed on.
        auto [none, unknown] = feed(c.request, "no-such-id", 0);
        EXPECT_EQ(none, 0);
        EXPECT_FALSE(unknown) << "an unknown id answers status 0";
    }
}

// A status answer cut off after its headers brought no answer: the launch must see 0, not the 200 of its
// status line, so that it retries on the secondary.
TEST_F(NetworkUtilTest, StatusAnswerCutAfterTheHeadersIsNoAnswer)
{
    // The body is long enough that a cut after 5 of its bytes still leaves it incomplete.
    env.primary.setStatusJSON(R"({"isR":false,"lastVersion":"1.0","baseMaintenanceText":"padding for the cut"})");
    // A cut at 0 bytes and a cut at 5 bytes of the body must both read as no answer.
    for (std::size_t sent : { 0u, 5u }) {
        SCOPED_TRACE(sent);
        env.primary.faults().push(Endpoint::status, Fault::dropMidBody(sent));
        EXPECT_EQ(status(), 0);
        EXPECT_FALSE(appStatus.lastVersion) << "nothing of the cut answer is read";
    }
    // A post answer cut after 3 bytes likewise hands on nothing.
    env.primary.faults().push(Endpoint::post, Fault::dropMidBody(3));
    EXPECT_FALSE(postDetail("https://www.tiktok.com/@a/video/1"));
}

TEST_F(NetworkUtilTest, StatusAnswersReplaceTheRecordOnlyWhenReadable)
{
    env.primary.setStatusJSON(R"({"isR":false,"lastVersion":"9.9"})");
    EXPECT_EQ(status(), 200);
    EXPECT_TRUE(appStatus.isFullMode());

    ConsoleCapture console;
    // A 500 with a readable body still reports 500 but leaves the earlier record, whose version
    // 9.9 remains.
    env.primary.faults().push(Endpoint::status, Fault::status(500, R"({"isR":true})"));
    EXPECT_EQ(status(), 500);
    EXPECT_TRUE(appStatus.isFullMode()) << "a refused answer leaves the record";
    EXPECT_FALSE(console.lines().empty()) << "the failure is described on the console";

    // An empty 200 body reports 200 yet keeps lastVersion at 9.9, so an unreadable body never
    // replaces the record.
    env.primary.faults().push(Endpoint::status, Fault::emptyBody());
    EXPECT_EQ(status(), 200);
    EXPECT_EQ(appStatus.lastVersion, "9.9");

    env.primary.faults().push(Endpoint::status, Fault::status(201, R"({"saveHQ":true})"));
    EXPECT_EQ(status(), 201);
    EXPECT_FALSE(appStatus.lastVersion) << "a readable 201 replaces the whole record";
    EXPECT_EQ(appStatus.saveHQ, true);

    env.primary.stop();
    // With no server listening, the code is 0, the same as for a cut answer.
    EXPECT_EQ(status(), 0) << "no server listening";
}

TEST_F(NetworkUtilTest, StatusRequestCarriesCountAndDecodableAuthKey)
{
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    platform::Settings::shared().set("storefrontCountry", "USA");
    status();
    // The first request went out before userCount was stored, so it sent 0; the second sends 4.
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
    // With a region and a country present, the authKey query value is 46 characters long.
    EXPECT_EQ(received[0].query.value("authKey")->size(), 46u);
}

TEST(StatusAuthKey, WithoutRegionAndStorefrontBothDashesAreReplaced)
{
    ::setenv("LC_ALL", "C", 1);
    // The C locale gives no region and the storefront is empty, so both parts decode as empty
    // strings.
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
    // Milliseconds since the epoch before the first token; each decoded time must fall within the
    // following 60 seconds.
    auto before
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    std::string previous;
    for (int i = 0; i < 50; ++i) {
        auto token = NetworkUtil::makeRequestToken();
        ASSERT_EQ(token.size(), 224u);
        for (char c : token)
            ASSERT_TRUE(std::isalpha(static_cast<unsigned char>(c)));
        // Each token must differ from the one made just before it.
        EXPECT_NE(token, previous);
        auto decoded = devbackend::decodeToken(token);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_GE(decoded->milliseconds, before);
        EXPECT_LE(decoded->milliseconds, before + 60'000);
        previous = token;
    }
}

// Letters drawn from a generator kept in the process would repeat in a forked child, and a 32-bit seed
// could be searched: every draw must come from the system's random source.
TEST(RequestToken, ForkedProcessDrawsLettersOfItsOwn)
{
    NetworkUtil::randomLetters(8); // whatever a generator would keep is set up before the fork
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    // The child writes its letters and token into the pipe and leaves with _exit, so gtest's
    // teardown and exit handlers do not run a second time in the forked copy.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string letters = NetworkUtil::randomLetters(224) + NetworkUtil::makeRequestToken();
        ssize_t written = ::write(channel[1], letters.data(), letters.size());
        ::_exit(written == static_cast<ssize_t>(letters.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    // The parent draws the same amounts as the child, so the two strings line up for comparison.
    const std::string mine = NetworkUtil::randomLetters(224) + NetworkUtil::makeRequestToken();
    std::string theirs(mine.size(), '\0');
    std::size_t got = 0;
    // Reads in a loop because a pipe may hand over fewer bytes than asked; EOF or an error ends
    // the loop.
    while (got < theirs.size()) {
        ssize_t n = ::read(channel[0], theirs.data() + got, theirs.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A short read means the child failed to write everything before exiting.
    ASSERT_EQ(got, mine.size());
    EXPECT_NE(mine.substr(0, 224), theirs.substr(0, 224));
    EXPECT_NE(mine.substr(224, 100), theirs.substr(224, 100)) << "the tokens' first parts";
}

TEST_F(NetworkUtilTest, SwitchSendsEveryLaterRequestToTheSecondary)
{
    status();
    // Only the first status reaches the primary; the switch sends the status, home, post and feed
    // requests after it to the secondary, giving 1 and 4.
    useSecondaryBaseURL = true;
    status();
    home("user");
    postDetail("https://www.tiktok.com/@a/video/1");
    userFeed("user", 0);
    // Waits until nothing is in flight, so the counts below are final.
    ASSERT_TRUE(waitUntilSettled(env));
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
    // A second backend serving TLS with the self-signed certificate, while the environment's own
    // servers keep running.
    ASSERT_TRUE(secure.start(options));
    auto& settings = platform::Settings::shared();
    settings.set("primaryBaseURL", secure.baseURL());

    auto fetch = [&] {
        std::optional<long> code;
        NetworkUtil::fetchStatus("0", [&](long c) { code = c; });
        EXPECT_TRUE(env.loop.runUntil([&] { return code.has_value(); }));
        return code.value_or(-1);
    };
    // The trust settings are process-wide, so the bundle is cleared again at the end to keep later
    // tests from trusting this certificate.
    settings.set("caBundle", "");
    EXPECT_EQ(fetch(), 0) << "an unknown certificate is refused";
    settings.set("caBundle", certificate->certificateFile.string());
    EXPECT_EQ(fetch(), 200);
    settings.set("caBundle", "");
}

} // namespace
