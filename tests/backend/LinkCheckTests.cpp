#include "backend/Reachability.h"
#include "backend/URLValidation.h"
#include "tests/support/FakeNetwork.h"

#include <gtest/gtest.h>

namespace {
struct LinkCase {
    const char* text;
    bool wholeLink;
    bool validURL;
};

class LinkCheck : public testing::TestWithParam<LinkCase> { };

TEST_P(LinkCheck, answersAsTheTableSays)
{
    const auto& c = GetParam();
    EXPECT_EQ(isWholeLink(c.text), c.wholeLink) << '"' << c.text << '"';
    EXPECT_EQ(isValidURL(c.text), c.validURL) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, LinkCheck,
    testing::Values(LinkCase { "", false, false },
        LinkCase { "https://www.tiktok.com/@someone/video/7234567890123456789", true, true },
        LinkCase { "vm.tiktok.com/ZMabcdEF/", true, true },
        // Ranges are UTF-16 units: a non-ASCII letter or an emoji must not make a whole link look partial.
        LinkCase { "https://www.tiktok.com/@zoë/video/1", true, true },
        LinkCase { "🎵 https://vm.tiktok.com/ZMabcdEF/", false, true },
        LinkCase { "https://vm.tiktok.com/ZMabcdEF/\n", false, false },
        LinkCase { "watch this https://vm.tiktok.com/ZMabcdEF/", false, true },
        LinkCase { " https://vm.tiktok.com/ZMabcdEF/", false, true },
        LinkCase { "https://vm.tiktok.com/ZMabcdEF/  ", false, true }, LinkCase { "hello world", false, false },
        LinkCase { "someone", false, false }, LinkCase { "someone@example.com", true, true },
        // Only the space separates words.
        LinkCase { "watch\thttps://vm.tiktok.com/ZMabcdEF/", false, false },
        LinkCase { "see\nhttps://vm.tiktok.com/ZMabcdEF/", false, false },
        // A closing full stop is not part of the link, so the link does not span the word.
        LinkCase { "https://vm.tiktok.com/ZMabcdEF/.", false, false },
        // User names with dots: the link reading covers more than the e-mail reading "example.com/@maria.photo".
        LinkCase { "example.com/@maria.photo/video/1", true, true },
        LinkCase { "www.tiktok.com/@anna.b.travel/video/7234567890123456789?lang=en", true, true },
        LinkCase { "look: tiktok.com/@maria.photo", false, true }, LinkCase { "maria.photo@example.com", true, true },
        // Format characters inside a link (an emoji sequence joined by U+200D in a query) are part of it; the
        // zero-width space still ends it.
        LinkCase { "https://www.tiktok.com/@a/video/1?tag=\U0001F469\u200D\U0001F4BB", true, true },
        LinkCase { "tiktok.com/@a/video/1?q=\u200Dx\u200E", true, true },
        LinkCase { "https://www.tiktok.com/@a/video/1\u200Bmore", false, false }));

TEST(Reachability, connectedOnlyWithAReachableRouteThatNeedsNoConnectionFirst)
{
    FakeNetwork network;
    struct Case {
        const char* why;
        std::optional<platform::NetworkReachabilityFlags> flags;
        bool connected;
    };
    const Case cases[] = {
        { "online", platform::NetworkReachabilityFlags { .reachable = true }, true },
        { "local and direct flags are not looked at",
            platform::NetworkReachabilityFlags { .reachable = true, .isLocalAddress = true, .isDirect = true }, true },
        { "airplane mode", platform::NetworkReachabilityFlags {}, false },
        { "connection required", platform::NetworkReachabilityFlags { .reachable = true, .connectionRequired = true },
            false },
        { "flags cannot be read", std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        network.setFlags(c.flags);
        const int before = network.reads();
        EXPECT_EQ(Reachability::isConnectedToNetwork(), c.connected);
        EXPECT_EQ(network.reads(), before + 1) << "the flags are read afresh at every call";
    }
}
} // namespace
