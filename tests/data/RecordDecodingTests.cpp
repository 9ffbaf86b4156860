/*
 * Tests JSONFieldReader::decodeBody on the app's answer records (home, post detail, feed and
 * status) and checks the form fields of HomeInputModel. A wrongly typed value, a null inside an
 * array or an out-of-range number in any field a record reads fails the whole decode rather than
 * giving a partly filled record. Absent keys, nulls and keys in the wrong case leave an optional
 * field empty, while an empty object is a present record. Integers accept whole numbers within the
 * int64 range, and unknown members are skipped whatever they hold.
 */
#include "data/FeedBase.h"
#include "data/HomeInputBase.h"
#include "data/HomeInputModel.h"
#include "data/PostDetailBase.h"
#include "data/StatusBase.h"
#include "tests/support/RecordFixtures.h"

#include <gtest/gtest.h>

namespace {

template <class T> std::optional<T> decode(const std::string& json) { return JSONFieldReader::decodeBody<T>(json); }

struct Unreadable {
    const char* why;
    const char* json;
};

// Each body holds one bad value somewhere; the whole answer must fail, never a partly filled record.
TEST(RecordDecoding, WrongTypeAnywhereFailsTheWholeHomeAnswer)
{
    // "Beyond 64 bits" is INT64_MAX + 1. Even an error answer with status 0 fails when a
    // sub-answer it carries is wrong, and invalid UTF-8 bytes in a text also fail the answer.
    const Unreadable cases[] = {
        { "status as a string of digits", R"({"status":"1"})" },
        { "status as a fraction", R"({"status":1.5})" },
        { "status beyond 64 bits", R"({"status":9223372036854775808})" },
        { "status as a Boolean", R"({"status":true})" },
        { "advancedError as the number 1", R"({"status":1,"advancedError":1})" },
        { "isPrivate as a string", R"({"status":1,"profileResponse":{"userInfo":{"isPrivate":"true"}}})" },
        { "null inside images of the post sub-answer",
            R"({"status":1,"postResponse":{"postDetail":{"images":["a",null]}}})" },
        { "error answer whose post sub-answer is wrong",
            R"({"status":0,"errorText":"Nothing","postResponse":{"postDetail":{"id":5}}})" },
        { "sub-answer that is an array", R"({"status":1,"musicResponse":[]})" },
        { "top-level array", R"([{"status":1}])" },
        { "top-level null", "null" },
        { "malformed JSON", R"({"status":1,)" },
        { "empty body", "" },
        { "invalid UTF-8 in a text", "{\"errorText\":\"\xff\xfe\",\"status\":1}" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(decode<HomeInputBase>(c.json).has_value());
    }
}

TEST(RecordDecoding, AbsentNullEmptyAndWrongCaseStayDistinct)
{
    auto empty = decode<HomeInputBase>("{}");
    ASSERT_TRUE(empty);
    // An empty object decodes to a record with every field absent.
    EXPECT_FALSE(empty->status || empty->responseType || empty->postResponse || empty->profileResponse);

    // "Status" differs from "status" only in case and is ignored like the member "extra"; the null
    // "status" stays absent.
    auto home = decode<HomeInputBase>(R"({"status":null,"Status":7,"responseType":"single-video",
        "postResponse":{},"profileResponse":{"userInfo":{"username":"a"}},"extra":[1,{"x":null}]})");
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->status) << "null and a wrong-case key leave the field absent";
    ASSERT_TRUE(home->postResponse) << "an empty object is a present record";
    EXPECT_FALSE(home->postResponse->postDetail);
    EXPECT_FALSE(home->postResponse->status);
    ASSERT_TRUE(home->profileResponse && home->profileResponse->userInfo);
    EXPECT_EQ(home->profileResponse->userInfo->username, "a");

    auto post = decode<PostDetailBase>(R"({"status":1,"postDetail":{"images":[],"profilePicUrl":"x"}})");
    ASSERT_TRUE(post && post->postDetail);
    ASSERT_TRUE(post->postDetail->images);
    EXPECT_TRUE(post->postDetail->images->empty());
    // Keys match exactly, so "profilePicUrl" does not fill profilePicURL.
    EXPECT_FALSE(post->postDetail->profilePicURL) << "profilePicUrl is not profilePicURL";
}

TEST(RecordDecoding, IntegersTakeWholeNumbersInRange)
{
    EXPECT_EQ(decode<FeedBase>(R"({"status":1})")->status, 1);
    // 2.0 has no fractional part and is read as the integer 2.
    EXPECT_EQ(decode<FeedBase>(R"({"status":-1,"maxCursor":2.0})")->maxCursor, 2);
    EXPECT_EQ(decode<FeedBase>(R"({"maxCursor":-9223372036854775808})")->maxCursor, INT64_MIN);
    EXPECT_EQ(decode<FeedBase>(R"({"maxCursor":9223372036854775807})")->maxCursor, INT64_MAX);
    // 1e19 is above INT64_MAX (about 9.22e18), and 1e400 is past even the double range; both fail.
    EXPECT_FALSE(decode<FeedBase>(R"({"maxCursor":1e19})"));
    EXPECT_FALSE(decode<FeedBase>(R"({"maxCursor":1e400})"));
}

TEST(RecordDecoding, OneBadVideoFailsTheFeedPage)
{
    // One video with a numeric id, or a null in the videos array, fails the whole page.
    EXPECT_FALSE(decode<FeedBase>(R"({"status":1,"videos":[{"id":"1"},{"id":2}]})"));
    EXPECT_FALSE(decode<FeedBase>(R"({"status":1,"videos":[{"id":"1"},null]})"));
    auto page = decode<FeedBase>(R"({"videos":[{"id":"1","url":"u","images":["a","b"]}],"status":1,"maxCursor":20})");
    ASSERT_TRUE(page && page->videos);
    ASSERT_EQ(page->videos->size(), 1u);
    EXPECT_EQ(page->videos->at(0).images->at(1), "b");
}

TEST(RecordDecoding, EveryFieldLandsUnderItsOwnKey)
{
    using namespace recordfixtures;
    // expectEveryField compares each decoded record with its fixture rows, one row per field.
    auto home = decode<HomeInputBase>(homeAnswer());
    ASSERT_TRUE(home);
    expectEveryField(*home, homeRows());
    auto post = decode<PostDetailBase>(postAnswer());
    ASSERT_TRUE(post);
    expectEveryField(*post, postRows());
    auto feed = decode<FeedBase>(feedAnswer());
    ASSERT_TRUE(feed && feed->videos && feed->videos->size() == 1);
    expectEveryField(*feed, feedRows());
    expectEveryField(feed->videos->front(), videoRows());
    auto status = decode<StatusBase>(statusAnswer());
    ASSERT_TRUE(status);
    expectEveryField(*status, statusRows());
}

// Unknown members are ignored whatever they hold, also numbers no integer or double can hold; a field
// that the record names still refuses them.
TEST(RecordDecoding, NumbersBeyondEveryRangeFailOnlyWhereARecordReadsThem)
{
    struct Case {
        const char* json;
        std::optional<std::int64_t> status; // absent: unreadable
    };
    // The first five pass because 1e400 and other huge numbers sit only in members no record
    // reads. The rest fail because a read field such as status, postResponse.status or errorText
    // gets such a number, or because the JSON itself is invalid (a trailing comma, a number with a
    // leading zero).
    const Case cases[] = {
        { R"({"status":1,"x":1e400})", 1 },
        { R"({"x":-1e400,"status":2})", 2 },
        { R"({"status":3,"x":123456789012345678901234567890,"y":-9223372036854775809})", 3 },
        { R"({"status":4,"x":[1e400,{"y":[-1E+999]}],"z":"1e400"})", 4 },
        { R"({"status":5,"postResponse":{"extra":1e400,"postDetail":{"id":"a","big":1e999}}})", 5 },
        { R"({"status":1e400})", std::nullopt },
        { R"({"status":-123456789012345678901234567890})", std::nullopt },
        { R"({"status":1,"postResponse":{"status":1e400}})", std::nullopt },
        { R"({"status":1,"errorText":1e400})", std::nullopt },
        { R"({"status":1,"x":1e400,})", std::nullopt },
        { R"({"status":1,"x":01e400})", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto home = decode<HomeInputBase>(c.json);
        ASSERT_EQ(home.has_value(), c.status.has_value());
        if (home) {
            EXPECT_EQ(home->status, c.status);
        }
    }
    auto texts = decode<HomeInputBase>(R"({"status":1,"errorText":"1e400 \" 1e400","x":1e400})");
    ASSERT_TRUE(texts);
    // The escaped quote is decoded, and number-like text inside a string is kept unchanged.
    EXPECT_EQ(texts->errorText, "1e400 \" 1e400") << "numbers inside texts stay as they are";
    EXPECT_EQ(decode<FeedBase>(R"({"status":1,"unknown":1e400,"maxCursor":7})")->maxCursor, 7);
}

TEST(StatusRecord, ModeRuleAndNestedFailures)
{
    struct Case {
        const char* json;
        bool readable;
        bool fullMode;
    };
    // Full mode needs isR to be the Boolean false. A missing, null or true isR gives bookmark-only
    // mode, while a string or a number fails the decode. Bad values nested in appPromote or
    // moveApp also fail it, but an unknown nested member does not.
    const Case cases[] = {
        { R"({})", true, false },
        { R"({"isR":false})", true, true },
        { R"({"isR":true})", true, false },
        { R"({"isR":null})", true, false },
        { R"({"isR":"false"})", false, false },
        { R"({"isR":0})", false, false },
        { R"({"isR":false,"appPromote":[{"keyword":"x"},null]})", false, false },
        { R"({"isR":false,"moveApp":{"show":"yes"}})", false, false },
        { R"({"isR":false,"moveApp":[]})", false, false },
        { R"({"isR":false,"unknown":{"deep":[1,"a",null]}})", true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto status = decode<StatusBase>(c.json);
        ASSERT_EQ(status.has_value(), c.readable);
        if (status) {
            EXPECT_EQ(status->isFullMode(), c.fullMode);
        }
    }
    EXPECT_FALSE(StatusBase {}.isFullMode()) << "the empty copy before any answer is bookmark-only";

    // An empty array and an empty object are present values, unlike the null given for appPromote
    // afterwards.
    auto withPromotions = decode<StatusBase>(R"({"appPromote":[],"moveApp":{}})");
    ASSERT_TRUE(withPromotions);
    EXPECT_TRUE(withPromotions->appPromote && withPromotions->appPromote->empty());
    ASSERT_TRUE(withPromotions->moveApp) << "an empty moveApp object is present, its fields absent";
    EXPECT_FALSE(withPromotions->moveApp->show);
    EXPECT_FALSE(decode<StatusBase>(R"({"appPromote":null})")->appPromote);
}

TEST(HomeInputModel, WritesBothFieldsInOrderEvenWhenEmpty)
{
    // formFields gives both pairs in a fixed order, inputText and then token, and keeps the empty
    // input text rather than dropping it.
    HomeInputModel model { "", "tok" };
    auto fields = model.formFields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string> { "inputText", "" }));
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string> { "token", "tok" }));
}

} // namespace
