/*
 * Checks the Base64 codec against the standard test vectors and a 1000-byte round trip, requires
 * the decoder to reject every non-canonical spelling, and checks that generated UUIDs are
 * upper-case version 4 text that reads back through fromString. Each test builds its own input and
 * shares no state with the others.
 */
#include "platform/foundation/Base64.h"
#include "platform/foundation/UUID.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

using platform::base64Decode;
using platform::base64Encode;
using platform::UUID;

namespace {
TEST(Base64, encodesTheRfcVectorsWithoutLineBreaks)
{
    // Input lengths one to six cover every padding case: one leftover byte gives two characters
    // and "==", two give three characters and "=", and three give four characters with no padding.
    const std::pair<const char*, const char*> vectors[] = { { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" },
        { "foo", "Zm9v" }, { "foob", "Zm9vYg==" }, { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" } };
    for (auto [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(std::string_view(plain)), encoded);
        auto decoded = base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(platform::stringFromData(*decoded), plain);
    }
    // A long input stays on one line and survives the round trip, high bytes included.
    platform::Data bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    auto text = base64Encode(bytes);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(base64Decode(text), bytes);
}

TEST(Base64, refusesTextThatIsNotCanonical)
{
    // Each text breaks one rule: short or missing padding, "Zh==" and "Zm9=" leave unused low bits
    // set, then whitespace, padding before the end, too much padding, and the URL-safe alphabet.
    for (const char* bad :
        { "Zg=", "Zg", "Z===", "Zh==", "Zm9=", "Zm 9v", "Zm9v\n", "Zm=v", "=Zm9", "Zm9v====", "Zm-_" })
        EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
}

TEST(UUID, isRandomVersionFourInUpperCase)
{
    // The third group must start with the version digit 4, and the fourth group with a variant
    // digit 8, 9, A or B.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        auto text = UUID().uuidString();
        EXPECT_TRUE(std::regex_match(text, form)) << text;
        seen.insert(text);
    }
    // A repeated UUID would shrink the set below 100.
    EXPECT_EQ(seen.size(), 100u);
}

TEST(UUID, readsItsTextBack)
{
    UUID original;
    EXPECT_EQ(UUID::fromString(original.uuidString()), original);
    auto lower = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(lower.has_value());
    EXPECT_EQ(lower->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Empty, no dashes, one digit short, a non-hex "G", and an underscore where a dash belongs.
    for (const char* bad : { "", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
             "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8-C36C-495A-93FC_0C247A3E6E5F" })
        EXPECT_FALSE(UUID::fromString(bad).has_value()) << bad;
}
} // namespace
