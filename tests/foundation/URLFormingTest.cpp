/*
 * Checks that URL::fromString refuses malformed text and splits well-formed text into scheme,
 * host, path and query, and that fileURL percent-escapes a path so that its text parses back.
 */
#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

using platform::URL;

namespace {
TEST(URLForming, refusesMalformedTexts)
{
    // A space in the host, short or non-hex escapes, a second "#", brackets outside a host, a
    // broken IPv6 literal, a raw non-ASCII byte, and a quote.
    for (const char* bad : { "", "https://exa mple.com", "https://example.com/%", "https://example.com/%4",
             "https://example.com/%zz", "https://example.com/a#b#c", "https://example.com/[x]", "https://[::1/",
             "https://[::1]x/", "http://ex\xC3\xA4mple.com", "a\"b" })
        EXPECT_FALSE(URL::fromString(bad).has_value()) << bad;
}

TEST(URLForming, takesWellFormedTextsApart)
{
    // The scheme comes back lower-cased, the host keeps its brackets, and the path keeps its
    // escapes undecoded.
    auto url = URL::fromString("HTTPS://user:pw@[::1]:8443/a%20b/c?x=1&y=2#frag");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "[::1]");
    EXPECT_EQ(url->path(), "/a%20b/c");
    EXPECT_EQ(url->query(), "x=1&y=2");

    // A "?" after the "#" belongs to the fragment: there is no query.
    auto fragmentOnly = URL::fromString("https://example.com/p#section?not-a-query");
    ASSERT_TRUE(fragmentOnly.has_value());
    EXPECT_EQ(fragmentOnly->query(), "");
    EXPECT_EQ(fragmentOnly->path(), "/p");

    // Schemes with no authority, an empty rest, a relative reference and a bare fragment are all
    // accepted.
    for (const char* good : { "mailto:a@b.org", "googlegmail://", "app-settings:", "relative/path?q", "#top" })
        EXPECT_TRUE(URL::fromString(good).has_value()) << good;
}

TEST(URLForming, escapesFilePaths)
{
    auto url = URL::fileURL("/tmp/a b/ü#?.mov");
    // The space, both UTF-8 bytes of "ü", "#" and "?" are escaped; the "/" separators are kept.
    EXPECT_EQ(url.absoluteString(), "file:///tmp/a%20b/%C3%BC%23%3F.mov");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_TRUE(URL::fromString(url.absoluteString()).has_value());
}
} // namespace
