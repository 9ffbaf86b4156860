/*
 * Checks that a JSON fault script loads into the backend's fault table and drives its answers: an
 * endpoint's queued faults are used first, and then its standing "always" fault repeats. A second
 * test passes malformed scripts to FaultScript::fromJSON and expects each error message to locate
 * the bad entry. A third loads every script in the shipped faults folder. The script must be
 * loaded and applied with applyTo before any request, because each request takes the next fault as
 * it arrives.
 */
#include "TestServer.h"

#include "devbackend/FaultScript.h"

#include <fstream>

using namespace testing_devbackend;
using devbackend::Endpoint;
using devbackend::FaultScript;

namespace {

// The authKey value is only a placeholder, because every answer expected below is set by the
// script's faults.
std::string statusTarget() { return "/api/bookmark/getStatusQV?authKey=x&uCount=0&tstmp=0"; }

TEST_F(DevBackendTest, aFaultScriptQueuesFaultsThenSetsTheStandingOne)
{
    ScratchFolder folder;
    const auto file = folder.path() / "faults.json";
    // Status gets two queued faults and a standing one. Media is given a plain list, which acts as
    // a queue with no standing fault, as the last check below shows.
    std::ofstream(file) << R"({
      "status": {"queue": [{"status": 500}, {"body": {"isR": true}}], "always": {"status": 503, "body": "down"}},
      "media": [{"dropMidBody": 10}, {"html": true}]
    })";
    auto script = FaultScript::load(file);
    ASSERT_TRUE(script) << script.error();
    script->applyTo(backend.faults());

    struct Expected {
        int status;
        std::string body;
    };
    // The two queued answers come first, then the standing 503 twice, which shows it is not used
    // up. A body-only fault keeps status 200.
    const Expected statuses[] = { { 500, "" }, { 200, R"({"isR":true})" }, { 503, "down" }, { 503, "down" } };
    for (const auto& expected : statuses) {
        auto answer = client->Get(statusTarget());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, expected.status);
        EXPECT_EQ(answer->body, expected.body);
    }

    // rawGet reads the answer even though the connection closes early. contentLength still
    // announces the whole file while only ten body bytes arrive.
    auto cut = rawGet(backend.port(), "/media/video.mp4");
    EXPECT_EQ(cut.status, 200);
    EXPECT_EQ(cut.body.size(), 10u) << "the headers, ten bytes, then the close";
    EXPECT_GT(cut.contentLength, 10);
    // The media queue's second fault swaps in an HTML page, and the third request finds the queue
    // empty.
    auto page = client->Get("/media/video.mp4");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    auto normal = client->Get("/media/video.mp4");
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->get_header_value("Content-Type"), "video/mp4") << "no standing fault for media";
}

TEST(FaultScript, namesWhatIsWrongWithAScript)
{
    struct Case {
        const char* script;
        const char* message; // a part of the error
    };
    // Each expected message is matched as a substring. Prefixes such as home[1] or media.always
    // show that the error locates the bad entry by endpoint, list index or member.
    const Case cases[] = {
        { R"([])", "object keyed by endpoint" },
        { R"({"stauts": []})", "unknown endpoint \"stauts\"" },
        { R"({"home": 5})", "home: a list of faults" },
        { R"({"home": {"queue": [], "alwys": {}}})", "unknown member \"alwys\"" },
        { R"({"home": [{"status": 99}]})", "home[0]: \"status\" must be an HTTP status" },
        { R"({"home": [{}, {"delay": 10}]})", "home[1]: unknown member \"delay\"" },
        { R"({"media": {"always": {"dropMidBody": "yes"}}})", "media.always: \"dropMidBody\"" },
        { R"({"post": [{"delayMs": -1}]})", "post[0]: \"delayMs\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto script = FaultScript::fromJSON(nlohmann::json::parse(c.script));
        ASSERT_FALSE(script);
        EXPECT_NE(script.error().find(c.message), std::string::npos) << script.error();
    }
    // A missing file is reported through the result, the same way as a bad script.
    EXPECT_FALSE(FaultScript::load("/nonexistent/faults.json"));
}

TEST(FaultScript, shippedScriptsAreReadable)
{
    // The faults folder is the sibling of the sample media folder named by
    // QUORVI_DEVBACKEND_MEDIA_DIR.
    const std::filesystem::path folder = std::filesystem::path(QUORVI_DEVBACKEND_MEDIA_DIR).parent_path() / "faults";
    std::size_t read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        auto script = FaultScript::load(entry.path());
        EXPECT_TRUE(script) << script.error();
        ++read;
    }
    // This stops an empty folder from passing because the loop never ran.
    EXPECT_GT(read, 0u);
}

} // namespace
