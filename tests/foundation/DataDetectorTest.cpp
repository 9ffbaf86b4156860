#include "platform/foundation/DataDetector.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platform {
void PrintTo(const TextRange& range, std::ostream* out)
{
    *out << "{" << range.location << ", " << range.length << "}";
}
} // namespace platform

using platform::DataDetector;
using platform::TextRange;
using platform::utf16Length;

namespace {
// The two link checks the app builds on the detector: the whole text is one link, or one of its
// space-separated words is.
bool isWholeLink(const std::string& text)
{
    auto match = DataDetector().firstMatch(text, { 0, utf16Length(text) });
    return match && match->range.length == utf16Length(text);
}

bool isValidURL(const std::string& text)
{
    if (isWholeLink(text))
        return true;
    if (text.find(' ') == std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        auto space = text.find(' ', start);
        if (isWholeLink(text.substr(start, space == std::string::npos ? std::string::npos : space - start)))
            return true;
        if (space == std::string::npos)
            return false;
        start = space + 1;
    }
}

struct LinkCase {
    const char* text;
    bool wholeLink;
    bool validURL;
};

class LinkChecks : public testing::TestWithParam<LinkCase> { };

TEST_P(LinkChecks, followTheDetector)
{
    const auto& c = GetParam();
    EXPECT_EQ(isWholeLink(c.text), c.wholeLink) << '"' << c.text << '"';
    EXPECT_EQ(isValidURL(c.text), c.validURL) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, LinkChecks,
    testing::Values(LinkCase { "", false, false },
        LinkCase { "https://www.tiktok.com/@scout2015/video/6718335390845095173", true, true },
        LinkCase { "https://vm.tiktok.com/ZMeAbCdEf/", true, true },
        LinkCase { "vm.tiktok.com/ZMeAbCdEf/", true, true },
        LinkCase { "www.tiktok.com/@scout2015/video/6718335390845095173?is_from_webapp=1&lang=en", true, true },
        LinkCase { "tiktok.com", true, true }, LinkCase { "https://vm.tiktok.com/ZMeAbCdEf/\n", false, false },
        LinkCase { "look at https://vm.tiktok.com/ZMeAbCdEf/", false, true },
        LinkCase { " https://vm.tiktok.com/ZMeAbCdEf/", false, true }, LinkCase { "hello world", false, false },
        LinkCase { "scout2015", false, false }, LinkCase { "someone@example.com", true, true },
        LinkCase { "mailto:someone@example.com", true, true }, LinkCase { "a\thttps://vm.tiktok.com/x", false, false },
        LinkCase { "two  spaces.com", false, true }, LinkCase { "notes.txt", false, false },
        LinkCase { "myapp://open/item", true, true }, LinkCase { "http://127.0.0.1:8080/x", true, true }));

struct RangeCase {
    const char* text;
    std::size_t location;
    std::size_t length;
    const char* url;
};

class FirstLink : public testing::TestWithParam<RangeCase> { };

TEST_P(FirstLink, hasItsRangeInUTF16Units)
{
    const auto& c = GetParam();
    std::string text = c.text;
    auto match = DataDetector().firstMatch(text, { 0, utf16Length(text) });
    ASSERT_TRUE(match.has_value()) << text;
    EXPECT_EQ(match->range, (TextRange { c.location, c.length })) << text;
    EXPECT_EQ(match->url, c.url) << text;
}

INSTANTIATE_TEST_SUITE_P(Ranges, FirstLink,
    testing::Values(
        // Trailing punctuation and an unmatched bracket stay out; a matched one stays in.
        RangeCase { "See example.com.", 4, 11, "http://example.com" },
        RangeCase {
            "(see https://en.wikipedia.org/wiki/Fish_(animal))", 5, 43, "https://en.wikipedia.org/wiki/Fish_(animal)" },
        RangeCase { "(https://a.example.com/x)", 1, 23, "https://a.example.com/x" },
        // An emoji before the link counts two code units, an accented letter one.
        RangeCase { "\xF0\x9F\x98\x80 tiktok.com/@a", 3, 13, "http://tiktok.com/@a" },
        RangeCase { "caf\xC3\xA9 x.com", 5, 5, "http://x.com" },
        // The e-mail address comes before the domain that is part of it.
        RangeCase { "write to a.b+c@mail.example.org, please", 9, 22, "mailto:a.b+c@mail.example.org" },
        RangeCase { "port example.com:8080/path?q=1#top end", 5, 29, "http://example.com:8080/path?q=1#top" },
        RangeCase { "first https://a.com then b.com", 6, 13, "https://a.com" },
        // A link reading longer than the e-mail reading inside it wins.
        RangeCase { "go example.com/@maria.photo/video/1 now", 3, 32, "http://example.com/@maria.photo/video/1" },
        // Word starts inside one run of address characters: those before ".." cannot start an address.
        RangeCase { "a/b..c/d@example.com", 7, 13, "mailto:d@example.com" },
        RangeCase { "x/y@example.com", 0, 15, "mailto:x/y@example.com" },
        // A joiner inside the link stays in; unmatched closing brackets at its end stay out, however many.
        RangeCase { "see x.com/q?e=\xF0\x9F\x91\xA9\u200D\xF0\x9F\x92\xBB!", 4, 15,
            "http://x.com/q?e=\xF0\x9F\x91\xA9\u200D\xF0\x9F\x92\xBB" },
        RangeCase { "x.com/a(b)c)]})", 0, 11, "http://x.com/a(b)c" }));

TEST(DataDetector, searchesOnlyInsideTheRange)
{
    std::string text = "a.com b.com";
    auto match = DataDetector().firstMatch(text, { 2, 9 });
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->range, (TextRange { 6, 5 }));
    // A range that cuts a link short finds the part inside only when that is itself a link.
    EXPECT_FALSE(DataDetector().firstMatch(text, { 0, 3 }).has_value());
    EXPECT_FALSE(DataDetector().firstMatch(text, { 40, 5 }).has_value());
}

TEST(DataDetector, listsEveryLinkInOrder)
{
    auto found = DataDetector().matches("x.com, mail me at me@y.org or https://z.net/a.", { 0, 46 });
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].url, "http://x.com");
    EXPECT_EQ(found[1].url, "mailto:me@y.org");
    EXPECT_EQ(found[2].url, "https://z.net/a");
}

TEST(DataDetector, knowsRealTopLevelDomainsOnly)
{
    EXPECT_TRUE(DataDetector::isTopLevelDomain("com"));
    EXPECT_TRUE(DataDetector::isTopLevelDomain("APP"));
    EXPECT_TRUE(DataDetector::isTopLevelDomain("\xD1\x80\xD1\x84")); // the Cyrillic "rf"
    EXPECT_FALSE(DataDetector::isTopLevelDomain("txt"));
    EXPECT_FALSE(DataDetector::isTopLevelDomain(""));
}

TEST(DataDetector, countsUTF16Units)
{
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("\xC3\xA9"), 1u);
    EXPECT_EQ(utf16Length("\xF0\x9F\x98\x80"), 2u);
}
} // namespace
