/*
 * Exercises each kind of Fault pushed onto an endpoint's queue: a replaced status and body, a
 * status-only replacement, delays, and a connection dropped partway through the body. Each request
 * takes one pushed fault, only from its own endpoint. A fault set with setAlways answers once the
 * queue is empty, until it is cleared with std::nullopt. The request log marks faulted entries and
 * still records what each request carried, so the tests check both the answer and
 * backend.requests().
 */
#include "TestServer.h"

#include "devbackend/DefaultCatalogue.h"

using namespace testing_devbackend;
using devbackend::Endpoint;
using devbackend::Fault;

namespace {

// Builds a first-page user feed request with the given token percent-encoded.
std::string feedTarget(const std::string& token)
{
    return "/api/bookmark/getTTUserFeedv2?token=" + encode(token) + "&username=alice&cursor=0";
}

TEST_F(DevBackendTest, aFaultReplacesStatusAndBody)
{
    // Each case's fault is pushed and then used by exactly one request, so no case sees another
    // case's fault.
    struct Case {
        const char* what;
        Fault fault;
        int status;
        std::string body;
        std::string contentType;
    } cases[] = {
        { "500 with JSON", Fault::status(500, R"({"status":1})"), 500, R"({"status":1})", "application/json" },
        { "404 with JSON", Fault::status(404, R"({"error":"gone"})"), 404, R"({"error":"gone"})", "application/json" },
        { "empty 200", Fault::emptyBody(), 200, "", "" },
        { "malformed 200", Fault::body(R"({"status": 1, "videos": [)"), 200, R"({"status": 1, "videos": [)",
            "application/json" },
        { "HTML 200", Fault::htmlPage(), 200, Fault::htmlPage().replacementBody.value(), "text/html; charset=utf-8" },
    };
    for (const auto& c : cases) {
        backend.faults().push(Endpoint::userFeed, c.fault);
        auto answer = client->Get(feedTarget(token()));
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->status, c.status) << c.what;
        EXPECT_EQ(answer->body, c.body) << c.what;
        // The empty 200 case has no body, so its Content-Type is not checked.
        if (!c.body.empty()) {
            EXPECT_EQ(answer->get_header_value("Content-Type"), c.contentType) << c.what;
        }
    }
    // Every logged request here was faulted, yet its token still decodes, because the fault
    // changes only the answer.
    for (const auto& entry : backend.requests()) {
        EXPECT_TRUE(entry.faulted);
        EXPECT_TRUE(entry.tokenDecoded()) << "a fault does not hide what the request carried";
    }
}

// The two queued faults are used in push order, then the standing 503 repeats. Clearing it brings
// back the normal profile answer.
TEST_F(DevBackendTest, faultsAreConsumedInOrderThenTheStandingFaultApplies)
{
    backend.faults().push(Endpoint::home, Fault::status(500));
    backend.faults().push(Endpoint::home, Fault::status(404));
    backend.faults().setAlways(Endpoint::home, Fault::status(503));
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i)
        statuses.push_back(getHome("alice")->status);
    EXPECT_EQ(statuses, (std::vector<int> { 500, 404, 503, 503 }));

    backend.faults().setAlways(Endpoint::home, std::nullopt);
    auto answer = getHome("alice");
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(parse(answer)["responseType"], "profile");
}

// A fault on post leaves the feed and home answers alone. queued() shows it waits until a post
// request takes it.
TEST_F(DevBackendTest, faultsStayWithTheirEndpoint)
{
    backend.faults().push(Endpoint::post, Fault::status(500));
    EXPECT_EQ(client->Get(feedTarget(token()))->status, 200);
    EXPECT_EQ(getHome("alice")->status, 200);
    EXPECT_EQ(backend.faults().queued(Endpoint::post), 1u);
    EXPECT_EQ(getPost("anything")->status, 500);
    EXPECT_EQ(backend.faults().queued(Endpoint::post), 0u);
}

// A default Fault with only replacementStatus set keeps the normal feed body of 20 videos under
// the new status.
TEST_F(DevBackendTest, aStatusOnlyFaultKeepsTheNormalBody)
{
    Fault fault;
    fault.replacementStatus = 404;
    backend.faults().push(Endpoint::userFeed, fault);
    auto answer = client->Get(feedTarget(token()));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    EXPECT_EQ(parse(answer)["videos"].size(), 20u);
}

// After a short delay the full normal answer still arrives, and the log marks the request as
// faulted.
TEST_F(DevBackendTest, aDelayedAnswerStillArrivesWhole)
{
    backend.faults().push(Endpoint::userFeed, Fault::delay(std::chrono::milliseconds(50)));
    auto answer = client->Get(feedTarget(token()));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(parse(answer)["videos"].size(), 20u);
    EXPECT_TRUE(backend.requests().front().faulted);
}

// The client read timeout of 0 s plus 300000 µs, or 300 ms, ends long before the ten-minute delay,
// so the client sees a read error. stop must then cut the delay short, and the log records 503 in
// place of the fault's 500.
TEST_F(DevBackendTest, aLongDelayOutlastsTheClientAndEndsWithStop)
{
    backend.faults().push(Endpoint::home, Fault::status(500).after(std::chrono::minutes(10)));
    client->set_read_timeout(0, 300'000);
    auto answer = getHome("alice");
    EXPECT_FALSE(answer);
    EXPECT_EQ(answer.error(), httplib::Error::Read);

    backend.stop(); // would wait out the ten minutes if the delay ignored it
    auto log = backend.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].answerStatus, 503);
}

// A normal answer first fixes the full length. A default drop keeps that Content-Length but sends
// half the body, rounded down, so a 1001-byte body would arrive as its first 500 bytes.
TEST_F(DevBackendTest, aDropSendsTheFullLengthThenPartOfTheBodyAndCloses)
{
    auto whole = rawGet(backend.port(), feedTarget(token()));
    ASSERT_EQ(whole.status, 200);
    ASSERT_EQ(whole.contentLength, static_cast<long long>(whole.body.size()));

    backend.faults().push(Endpoint::userFeed, Fault::dropMidBody());
    auto dropped = rawGet(backend.port(), feedTarget(token()));
    EXPECT_EQ(dropped.status, 200);
    EXPECT_EQ(dropped.contentLength, whole.contentLength);
    EXPECT_EQ(dropped.body, whole.body.substr(0, whole.body.size() / 2));

    // With zero bytes before the drop, only the headers arrive.
    backend.faults().push(Endpoint::userFeed, Fault::dropMidBody(0));
    EXPECT_EQ(rawGet(backend.port(), feedTarget(token())).body, "");

    // Through the ordinary client, the short body shows up as a failed result and not as a
    // truncated success.
    backend.faults().push(Endpoint::home, Fault::dropMidBody());
    auto answer = getHome("alice");
    EXPECT_FALSE(answer) << "a client must see the short body as a failure";
}

// dropsMidBody and bytesBeforeDrop can be set on any fault. Here the 1000-byte replacement body is
// announced in full and cut after 10 bytes.
TEST_F(DevBackendTest, aDropCanCutAReplacedBody)
{
    auto fault = Fault::status(500, std::string(1000, 'x'));
    fault.dropsMidBody = true;
    fault.bytesBeforeDrop = 10;
    backend.faults().push(Endpoint::post, fault);
    auto dropped = rawGet(backend.port(), "/api/bookmark/getTTPostDetailv2?token=" + encode(token()) + "&url=x");
    EXPECT_EQ(dropped.status, 500);
    EXPECT_EQ(dropped.contentLength, 1000);
    EXPECT_EQ(dropped.body, std::string(10, 'x'));
}

} // namespace
