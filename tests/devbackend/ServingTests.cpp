/*
 * Tests how the backend answers each endpoint from its catalogue. It covers starting and stopping
 * on loopback ports, the status record behind an auth key, the token every content request needs,
 * how home resolves each kind of input, posts, paged feeds, catalogue updates, unknown paths and
 * concurrent clients. Each test talks to the DevBackendTest backend through client or the helpers
 * getHome, getPost and getFeed. Many then read backend.requests() to check the log, which is in
 * arrival order and keeps query and form keys in the order they were sent. Names from
 * devbackend::fixtures pick the catalogue entries each case expects.
 */
#include "TestServer.h"

#include "devbackend/DefaultCatalogue.h"
#include "uikit/AppVersion.h"

#include <set>
#include <thread>

using namespace testing_devbackend;
namespace fixtures = devbackend::fixtures;
using devbackend::Endpoint;

namespace {

// Paths of the three paged feeds, shared by the token, feed and concurrency tests.
const std::string userFeedPath = "/api/bookmark/getTTUserFeedv2";
const std::string musicFeedPath = "/api/bookmark/getTTMusicFeed";
const std::string collectionFeedPath = "/api/bookmark/getTTCollectionFeed";

// uCount is 7 so the log check can find the exact value that was sent.
std::string statusPath(const std::string& authKey)
{
    return "/api/bookmark/getStatusQV?authKey=" + encode(authKey) + "&uCount=7&tstmp=0";
}

// The result of post(id) is dereferenced without a check, so id must exist in the catalogue.
std::string postLink(const devbackend::Catalogue& catalogue, std::string_view id) { return catalogue.post(id)->link; }

// A second backend picks a different free port. Asking for a port that is already taken makes
// start fail.
TEST_F(DevBackendTest, listensOnAFreeLoopbackPortAndStopsCleanly)
{
    EXPECT_GT(backend.port(), 0);
    EXPECT_EQ(backend.baseURL(), "http://127.0.0.1:" + std::to_string(backend.port()));
    devbackend::DevBackend second;
    ASSERT_TRUE(second.start());
    EXPECT_NE(second.port(), backend.port());

    devbackend::DevBackend sameport;
    devbackend::DevBackend::Options options;
    options.port = backend.port();
    EXPECT_FALSE(sameport.start(options)) << "a taken port is reported, not shared";

    // The port is saved before stop, because a request to it afterwards must fail.
    int port = second.port();
    second.stop();
    EXPECT_FALSE(second.isRunning());
    httplib::Client gone("127.0.0.1", port);
    EXPECT_FALSE(gone.Get("/api/bookmark/getStatusQV"));
}

TEST_F(DevBackendTest, statusAnswersTheScriptedRecordOnlyForADecodableAuthKey)
{
    // A key built by NetworkUtil::makeStatusAuthKey gets the default record with 200.
    auto answer = client->Get(statusPath(NetworkUtil::makeStatusAuthKey()));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    auto status = parse(answer);
    EXPECT_EQ(status["isR"], false);
    EXPECT_EQ(status["saveHQ"], true);

    // The setStatusJSON text is sent unchanged even though it is not valid JSON, which is why the
    // trailing text comes back.
    backend.setStatusJSON(R"({"isR": true, "unknown": [1, 2]} trailing)");
    EXPECT_EQ(client->Get(statusPath(NetworkUtil::makeStatusAuthKey()))->body,
        R"({"isR": true, "unknown": [1, 2]} trailing)");

    // A key that does not decode and a missing key both get 401, with an error member in the body.
    auto rejected = client->Get(statusPath("1.2.3-US-USA"));
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->status, 401);
    EXPECT_EQ(parse(rejected)["error"], "authKey rejected");
    EXPECT_EQ(client->Get("/api/bookmark/getStatusQV?uCount=0&tstmp=0")->status, 401);

    // The log has four status requests in order, and index 2 is the rejected key. The first entry
    // keeps the decoded version and the query keys in the order sent.
    auto log = backend.requests(Endpoint::status);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(log[0].authKeyDecoded());
    EXPECT_EQ(log[0].authKey->version, appVersion());
    EXPECT_EQ(log[0].query.value("uCount"), "7");
    EXPECT_EQ(log[0].query.keys(), (std::vector<std::string> { "authKey", "uCount", "tstmp" }));
    EXPECT_FALSE(log[2].authKeyDecoded());
    EXPECT_FALSE(log[2].authKeyError.empty());
    EXPECT_EQ(log[2].answerStatus, 401);
}

TEST_F(DevBackendTest, everyContentRequestNeedsATokenThatDecodes)
{
    auto catalogue = backend.catalogue();
    auto goodToken = token();
    std::string badToken = goodToken;
    // Overwrites the character at the first index in tokenPositions so the token should no longer
    // decode.
    badToken[static_cast<std::size_t>(backend.tables().tokenPositions[0])] = '1';
    for (const auto& [what, t] :
        { std::pair { "good", goodToken }, { "bad", badToken }, { "missing", std::string() } }) {
        // For the missing case the token parameter is left out entirely, not sent empty.
        std::string tokenQuery = t.empty() ? "" : "token=" + encode(t) + "&";
        std::vector<httplib::Result> answers;
        answers.push_back(client->Get("/api/bookmark/getTTPostDetailv2?" + tokenQuery
            + "url=" + encode(link(postLink(catalogue, fixtures::videoPostId)))));
        answers.push_back(client->Get(userFeedPath + "?" + tokenQuery + "username=alice&cursor=0"));
        answers.push_back(
            client->Get(musicFeedPath + "?" + tokenQuery + "id=" + std::string(fixtures::soundId) + "&cursor=0"));
        answers.push_back(client->Get(
            collectionFeedPath + "?" + tokenQuery + "id=" + std::string(fixtures::collectionId) + "&cursor=0"));
        // Home takes the token in its form body and not in the query.
        answers.push_back(client->Post("/api/bookmark/getHomeResponse",
            t.empty() ? "inputText=alice" : "inputText=alice&token=" + encode(t), "application/x-www-form-urlencoded"));
        for (const auto& answer : answers) {
            ASSERT_TRUE(answer) << what;
            EXPECT_EQ(answer->status, std::string(what) == "good" ? 200 : 401) << what << ": " << answer->body;
        }
    }
    // Five requests for each token kind give 15 entries: 0 to 4 good, 5 to 9 bad, and 10 to 14
    // missing, each of those logged with the error "no token". A decoded token carries 13
    // characters of timeText.
    auto log = backend.requests();
    ASSERT_EQ(log.size(), 15u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(log[i].tokenDecoded()) << log[i].path;
        EXPECT_EQ(log[i].token->timeText.size(), 13u);
        EXPECT_FALSE(log[i + 5].tokenDecoded()) << log[i + 5].path;
        EXPECT_EQ(log[i + 10].tokenError, "no token") << log[i + 10].path;
    }
}

TEST_F(DevBackendTest, rejectsTokensMadeWithOtherTables)
{
    // Reversing digitLetters gives the second backend different tables, so a token from token() is
    // refused there with 401.
    auto tables = backend.tables();
    std::reverse(tables.digitLetters.begin(), tables.digitLetters.end());
    devbackend::DevBackend other;
    devbackend::DevBackend::Options options;
    options.tables = tables;
    ASSERT_TRUE(other.start(options));
    httplib::Client otherClient(other.baseURL());
    auto answer = otherClient.Get(userFeedPath + "?token=" + encode(token()) + "&username=alice&cursor=0");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 401);
}

TEST_F(DevBackendTest, homeResolvesEachKindOfInput)
{
    auto catalogue = backend.catalogue();
    auto videoLink = link(postLink(catalogue, fixtures::videoPostId));
    // For failing cases, expected holds the errorText and subAnswer and key are unused. The cases
    // also show that surrounding whitespace, extra link parameters, a leading @ and capitals still
    // find the same entry.
    struct Case {
        std::string input;
        std::string responseType; // empty: a failed answer
        std::string subAnswer;
        std::string key;
        std::string expected;
    } cases[] = {
        { videoLink, "single-video", "postResponse", "id", std::string(fixtures::videoPostId) },
        { "  " + videoLink + "\n", "single-video", "postResponse", "id", std::string(fixtures::videoPostId) },
        { "https://www.tiktok.com/@alice/video/" + std::string(fixtures::videoPostId) + "?is_from_webapp=1&lang=en",
            "single-video", "postResponse", "id", std::string(fixtures::videoPostId) },
        { link(postLink(catalogue, fixtures::photoPostId)), "carousel", "postResponse", "id",
            std::string(fixtures::photoPostId) },
        { "alice", "profile", "profileResponse", "username", "alice" },
        { "@Alice", "profile", "profileResponse", "username", "alice" },
        { link("/tiktok/@bob"), "profile", "profileResponse", "username", "bob" },
        { link(catalogue.sound(fixtures::soundId)->sourceURL), "music", "musicResponse", "id",
            std::string(fixtures::soundId) },
        { link(catalogue.collection(fixtures::collectionId)->sourceURL), "collection", "collectionResponse", "id",
            std::string(fixtures::collectionId) },
        { "nobody_here", "", "", "", std::string(fixtures::unknownInputError) },
        { "", "", "", "", std::string(fixtures::unknownInputError) },
        { link("/tiktok/@alice/video/7300000000099999999"), "", "", "", std::string(fixtures::unknownInputError) },
        { "two words", "", "", "", std::string(fixtures::unknownInputError) },
    };
    // A failure answers status 0 with advancedError false. A success answers status 1 with a
    // sub-answer whose details sit under a member that depends on its kind.
    for (const auto& c : cases) {
        auto answer = parse(getHome(c.input));
        ASSERT_TRUE(answer.is_object()) << c.input;
        if (c.responseType.empty()) {
            EXPECT_EQ(answer["status"], 0) << c.input;
            EXPECT_EQ(answer["errorText"], c.expected) << c.input;
            EXPECT_EQ(answer["advancedError"], false) << c.input;
            continue;
        }
        EXPECT_EQ(answer["status"], 1) << c.input;
        EXPECT_EQ(answer["responseType"], c.responseType) << c.input;
        // Maps each sub-answer to the member that holds its details.
        static const std::map<std::string, std::string> inner
            = { { "postResponse", "postDetail" }, { "profileResponse", "userInfo" }, { "musicResponse", "musicInfo" },
                  { "collectionResponse", "collectionInfo" } };
        EXPECT_EQ(answer[c.subAnswer]["status"], 1) << c.input;
        EXPECT_EQ(answer[c.subAnswer][inner.at(c.subAnswer)][c.key], c.expected) << c.input << ": " << answer.dump();
    }
}

TEST_F(DevBackendTest, homeAnswersPostsWithMediaOnThisServer)
{
    auto catalogue = backend.catalogue();
    // Media URLs point at this backend's /media path. A video post has noWMUrl and hdUrl but no
    // images, and a photo post has images but no noWMUrl.
    auto video = parse(getHome(link(postLink(catalogue, fixtures::videoPostId))))["postResponse"]["postDetail"];
    EXPECT_EQ(video["noWMUrl"], backend.mediaURL(fixtures::videoMedia));
    EXPECT_EQ(video["hdUrl"], backend.mediaURL(fixtures::hdVideoMedia));
    EXPECT_EQ(video["username"], "alice");
    EXPECT_FALSE(video.contains("images"));

    auto photo = parse(getHome(link(postLink(catalogue, fixtures::photoPostId))))["postResponse"]["postDetail"];
    ASSERT_EQ(photo["images"].size(), 3u);
    EXPECT_EQ(photo["images"][2], backend.mediaURL(fixtures::photoMedia[2]));
    EXPECT_FALSE(photo.contains("noWMUrl"));

    auto profile = parse(getHome(std::string(fixtures::privateUser)))["profileResponse"]["userInfo"];
    EXPECT_EQ(profile["isPrivate"], true);
    EXPECT_EQ(profile["sourceURL"], link("/tiktok/@" + std::string(fixtures::privateUser)));

    // An unavailable post fails with advancedError true, unlike unknown input.
    auto gone = parse(getHome(link("/tiktok/@alice/video/" + std::string(fixtures::unavailablePostId))));
    EXPECT_EQ(gone["status"], 0);
    EXPECT_EQ(gone["errorText"], fixtures::unavailablePostError);
    EXPECT_EQ(gone["advancedError"], true);
}

// A JSON body with the same fields is refused with 400, so home reads only form bodies.
TEST_F(DevBackendTest, homeNeedsAFormBody)
{
    auto answer = client->Post("/api/bookmark/getHomeResponse",
        nlohmann::json { { "inputText", "alice" }, { "token", token() } }.dump(), "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
}

TEST_F(DevBackendTest, aPostLinkWithReservedAndNonASCIICharactersArrivesWhole)
{
    auto catalogue = backend.catalogue();
    // Reserved characters, a space, a fragment, non-ASCII letters and a lone % must all survive
    // encoding and be logged exactly as sent.
    std::string linkText = link(postLink(catalogue, fixtures::videoPostId)) + "?a=1&b=two words#frag?x=ü+ñ%";
    auto answer = getPost(linkText);
    ASSERT_TRUE(answer);
    auto post = parse(answer);
    EXPECT_EQ(post["status"], 1);
    EXPECT_EQ(post["postDetail"]["id"], fixtures::videoPostId);

    // The form value holds & and = to check form encoding in the home body.
    auto form = std::string("x ü&y=z");
    getHome(form);
    auto log = backend.requests();
    ASSERT_EQ(log.size(), 2u);
    // Both log entries keep the decoded value and their keys in the order sent.
    EXPECT_EQ(log[0].query.value("url"), linkText);
    EXPECT_EQ(log[0].query.keys(), (std::vector<std::string> { "token", "url" }));
    EXPECT_EQ(log[1].form.value("inputText"), form);
    EXPECT_EQ(log[1].form.keys(), (std::vector<std::string> { "inputText", "token" }));
}

// Any input that is not a link to an available post gets only {"status":0}, including empty input.
TEST_F(DevBackendTest, postRequestAnswersOnlyPostLinks)
{
    auto catalogue = backend.catalogue();
    for (const auto& input : { std::string("alice"), link(catalogue.sound(fixtures::soundId)->sourceURL),
             link("/tiktok/@alice/video/" + std::string(fixtures::unavailablePostId)), std::string() }) {
        auto answer = parse(getPost(input));
        EXPECT_EQ(answer, (nlohmann::json { { "status", 0 } })) << input;
    }
}

// Each case lists its expected page sizes. The feed is walked by sending back the returned
// maxCursor each time.
TEST_F(DevBackendTest, feedsPageUntilTheCursorReturnsToZero)
{
    struct Case {
        std::string path, key, value;
        std::vector<std::size_t> pageSizes;
    } cases[] = {
        { userFeedPath, "username", std::string(fixtures::pagedUser), { 20, 20, 5 } },
        { userFeedPath, "username", std::string(fixtures::shortPagesUser), { 5, 5, 2 } },
        { userFeedPath, "username", std::string(fixtures::mixedPagesUser), { 20, 5, 21, 3 } },
        { userFeedPath, "username", std::string(fixtures::smallUser), { 3 } },
        { userFeedPath, "username", std::string(fixtures::emptyFeedUser), { 0 } },
        { musicFeedPath, "id", std::string(fixtures::soundId), { 10, 10, 5 } },
        { musicFeedPath, "id", std::string(fixtures::emptySoundId), { 0 } },
        { collectionFeedPath, "id", std::string(fixtures::collectionId), { 4, 4 } },
        { collectionFeedPath, "id", std::string(fixtures::emptyCollectionId), { 0 } },
    };
    for (const auto& c : cases) {
        std::int64_t cursor = 0;
        std::set<std::string> ids;
        for (std::size_t page = 0; page < c.pageSizes.size(); ++page) {
            auto answer = parse(getFeed(c.path, c.key, c.value, std::to_string(cursor)));
            ASSERT_EQ(answer["status"], 1) << c.value << " page " << page;
            ASSERT_EQ(answer["videos"].size(), c.pageSizes[page]) << c.value << " page " << page;
            for (const auto& video : answer["videos"]) {
                ids.insert(video["id"].get<std::string>());
                EXPECT_TRUE(video["url"].get<std::string>().starts_with(backend.baseURL() + "/tiktok/@"));
            }
            cursor = answer["maxCursor"].get<std::int64_t>();
            // A zero cursor marks the end, so it must appear on the last listed page and on no
            // other.
            EXPECT_EQ(cursor == 0, page + 1 == c.pageSizes.size()) << c.value << " page " << page;
        }
        std::size_t total = 0;
        for (auto size : c.pageSizes)
            total += size;
        // The number of distinct ids must equal the sum of the page sizes, so no video repeats
        // across pages. For 20, 20 and 5 that is 45.
        EXPECT_EQ(ids.size(), total) << c.value << ": pages overlap";
    }
}

// Private or unknown users, non-numeric, negative or empty cursors, an unknown sound and an id of
// the wrong kind all give status 0. A cursor past the end instead gives an empty last page with
// status 1.
TEST_F(DevBackendTest, feedsFailForUnknownPrivateOrMalformedRequests)
{
    struct Case {
        std::string path, key, value, cursor;
        int status;
    } cases[] = {
        { userFeedPath, "username", std::string(fixtures::privateUser), "0", 0 },
        { userFeedPath, "username", "nobody_here", "0", 0 }, { userFeedPath, "username", "alice", "abc", 0 },
        { userFeedPath, "username", "alice", "-20", 0 }, { userFeedPath, "username", "alice", "", 0 },
        { musicFeedPath, "id", "1", "0", 0 }, { collectionFeedPath, "id", std::string(fixtures::soundId), "0", 0 },
        { userFeedPath, "username", "alice", "1000", 1 }, // past the end: an empty last page
    };
    for (const auto& c : cases) {
        auto answer = parse(getFeed(c.path, c.key, c.value, c.cursor));
        EXPECT_EQ(answer["status"], c.status) << c.value << " cursor " << c.cursor;
        if (c.status == 1) {
            EXPECT_EQ(answer["videos"].size(), 0u);
            EXPECT_EQ(answer["maxCursor"], 0);
        }
    }
}

TEST_F(DevBackendTest, catalogueChangesReachTheAnswers)
{
    // updateCatalogue hands the callback the catalogue to edit, and the next answer reflects the
    // change. Resetting hdUrl removes that member from the JSON.
    backend.updateCatalogue([](devbackend::Catalogue& catalogue) {
        auto* post = catalogue.post(fixtures::videoPostId);
        post->hdUrl.reset();
        post->noWMUrl = "https://cdn.invalid/outside.mp4";
    });
    auto catalogue = backend.catalogue();
    auto detail = parse(getPost(link(postLink(catalogue, fixtures::videoPostId))))["postDetail"];
    EXPECT_FALSE(detail.contains("hdUrl"));
    EXPECT_EQ(detail["noWMUrl"], "https://cdn.invalid/outside.mp4");
}

// An unmatched path is logged with no endpoint and with its raw query text.
TEST_F(DevBackendTest, unknownPathsAre404AndLogged)
{
    auto answer = client->Get("/api/bookmark/getSomethingElse?x=1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    auto log = backend.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].endpoint.has_value());
    EXPECT_EQ(log[0].rawQuery, "x=1");
}

// Eight threads, each with its own client, run 12 requests apiece, and cursor 20 asks for a later
// feed page. All 96 requests must succeed, and the log must hold 96 entries, all with status 200.
TEST_F(DevBackendTest, servesConcurrentClientsAndLogsEveryRequest)
{
    constexpr int threads = 8, perThread = 12;
    std::vector<std::thread> workers;
    std::atomic<int> ok { 0 };
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            httplib::Client own(backend.baseURL());
            for (int i = 0; i < perThread; ++i) {
                // (i + t) % 2 alternates from one request to the next and is offset between
                // threads, so both endpoints are served at the same time.
                auto answer = (i + t) % 2
                    ? own.Get(statusPath(NetworkUtil::makeStatusAuthKey()))
                    : own.Get(userFeedPath + "?token=" + encode(token()) + "&username=alice&cursor=20");
                if (answer && answer->status == 200)
                    ++ok;
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(ok.load(), threads * perThread);
    auto log = backend.requests();
    ASSERT_EQ(log.size(), static_cast<std::size_t>(threads * perThread));
    for (const auto& entry : log)
        EXPECT_EQ(entry.answerStatus, 200);
}

} // namespace
