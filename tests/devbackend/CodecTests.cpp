/*
 * Checks the dev backend's decoders for request tokens and status auth keys, both on what the
 * app's NetworkUtil makes and on inputs laid out by hand from the scramble tables. The hand-made
 * encoders below mirror the layout the decoders read. A token is 224 letters: the first 100 carry
 * 13 two-digit numbers at the tables' positions, and in the last 124 each number is the slot of
 * one time digit. An auth key spells version, region and country with digit letters and joining
 * words, then a suffix. Table loading is checked to refuse each field made unsound on its own.
 */
#include "TestServer.h"

#include "devbackend/TokenCodec.h"
#include "platform/foundation/Settings.h"
#include "uikit/AppVersion.h"

#include <chrono>

using devbackend::decodeAuthKey;
using devbackend::decodeToken;

namespace {

ScrambleTables sharedTables()
{
    // The error message is reported through the expectation before the value is taken.
    auto tables = ScrambleTables::fromSharedSettings();
    EXPECT_TRUE(tables) << tables.error();
    return tables.value();
}

using Numbers = std::array<int, 13>;
// 13 distinct numbers, each within 10 to 99, so each has two digits and names a slot inside the
// 124-letter second part.
const Numbers someNumbers { 42, 17, 99, 10, 63, 58, 21, 84, 30, 77, 45, 12, 96 };

// A token laid out by hand, so that each broken promise can be made on purpose. Filler letters are "a",
// which stands for no digit in the shipped tables.
std::string craftToken(const ScrambleTables& tables, const Numbers& numbers, const std::string& time)
{
    // The number part is 100 letters and the time part 124, 224 in all.
    std::string first(100, 'a'), second(124, 'a');
    for (std::size_t k = 0; k < 13; ++k) {
        auto at = static_cast<std::size_t>(tables.tokenPositions[k]);
        // Each number is written as two digit letters, tens then units; 42 becomes the letters for
        // 4 and 2 at positions at and at + 1.
        first[at] = tables.digitLetters[static_cast<std::size_t>(numbers[k] / 10)];
        first[at + 1] = tables.digitLetters[static_cast<std::size_t>(numbers[k] % 10)];
    }
    for (std::size_t i = 0; i < 13 && i < time.size(); ++i)
        second[static_cast<std::size_t>(numbers[i])] = tables.digitLetters[static_cast<std::size_t>(time[i] - '0')];
    return first + second;
}

std::string craftAuthKey(
    const ScrambleTables& tables, const std::string& version, const std::string& region, const std::string& country)
{
    std::string out;
    // Digits become digit letters, dashes and dots become their words, and anything else is kept;
    // with seven-letter words and a ten-letter suffix, "1.2.3-US-USA" is 3 + 14 + 14 + 5 + 10 = 46
    // letters.
    for (char c : version + "-" + region + "-" + country) {
        if (c >= '0' && c <= '9')
            out += tables.digitLetters[static_cast<std::size_t>(c - '0')];
        else if (c == '-')
            out += tables.authKeyDashWord;
        else if (c == '.')
            out += tables.authKeyDotWord;
        else
            out += c;
    }
    return out + tables.authKeySuffix;
}

TEST(TokenCodec, decodesTheAppsTokensToTheirTime)
{
    // Taken before any token is made, so every decoded time must fall within the 60 seconds after
    // it.
    auto before
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    for (int i = 0; i < 50; ++i) {
        auto token = NetworkUtil::makeRequestToken();
        auto decoded = decodeToken(token);
        ASSERT_TRUE(decoded) << decoded.error() << " in " << token;
        EXPECT_EQ(decoded->timeText.size(), 13u);
        EXPECT_GE(decoded->milliseconds, before);
        EXPECT_LE(decoded->milliseconds, before + 60'000);
    }
}

TEST(TokenCodec, readsTheNumbersAndTimeOfAHandMadeToken)
{
    auto tables = sharedTables();
    auto decoded = decodeToken(craftToken(tables, someNumbers, "1734400000123"), tables);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->numbers, someNumbers);
    EXPECT_EQ(decoded->timeText, "1734400000123");
    EXPECT_EQ(decoded->milliseconds, 1734400000123);
}

TEST(TokenCodec, rejectsEveryBrokenPromise)
{
    auto tables = sharedTables();
    auto good = craftToken(tables, someNumbers, "1734400000123");
    auto withLetter = [&](std::size_t at, char letter) {
        // A copy of the good token with one letter replaced, so each case breaks a single promise.
        auto token = good;
        token[at] = letter;
        return token;
    };
    Numbers repeated = someNumbers;
    // Number 5 becomes a second 99, the same as number 2.
    repeated[5] = repeated[2];
    Numbers tooSmall = someNumbers;
    tooSmall[0] = 5; // written "05": two digits, but below the range's 10
    struct Case {
        const char* what;
        std::string token;
    } cases[] = {
        { "one letter short", good.substr(1) },
        { "one letter long", good + "a" },
        { "empty", "" },
        { "a digit among the letters", withLetter(150, '7') },
        { "a non-ASCII byte", withLetter(150, '\xC3') },
        { "a number letter that stands for no digit",
            withLetter(static_cast<std::size_t>(tables.tokenPositions[4]) + 1, 'a') },
        { "a number outside the range", craftToken(tables, tooSmall, "1734400000123") },
        { "a repeated number", craftToken(tables, repeated, "1734400000123") },
        { "a time letter that stands for no digit", withLetter(100 + static_cast<std::size_t>(someNumbers[7]), 'a') },
        { "a time of fewer than 13 digits", craftToken(tables, someNumbers, "0734400000123") },
    };
    // Each case must fail, and with a message that is not empty.
    for (const auto& c : cases) {
        auto decoded = decodeToken(c.token, tables);
        EXPECT_FALSE(decoded) << c.what;
        if (!decoded) {
            EXPECT_FALSE(decoded.error().empty()) << c.what;
        }
    }
}

TEST(AuthKeyCodec, decodesTheAppsAuthKey)
{
    // A key the app makes must decode to the app's own version.
    auto key = NetworkUtil::makeStatusAuthKey();
    auto decoded = decodeAuthKey(key);
    ASSERT_TRUE(decoded) << decoded.error() << " in " << key;
    EXPECT_EQ(decoded->version, appVersion());
}

TEST(AuthKeyCodec, decodesVersionRegionAndCountry)
{
    auto tables = sharedTables();
    struct Case {
        std::string version, region, country;
    } cases[] = {
        { "1.2.3", "US", "USA" },
        { "1.2.3", "", "" }, // no region, no storefront
        { "10.0", "419", "MEX" }, // a world-area region is written in digits
        { "2", "DE", "" },
    };
    for (const auto& c : cases) {
        // Each case is encoded by hand and must decode to exactly its three parts, empty parts
        // included.
        auto key = craftAuthKey(tables, c.version, c.region, c.country);
        auto decoded = decodeAuthKey(key, tables);
        ASSERT_TRUE(decoded) << decoded.error() << " for " << c.version << "-" << c.region << "-" << c.country;
        EXPECT_EQ(decoded->version, c.version);
        EXPECT_EQ(decoded->region, c.region);
        EXPECT_EQ(decoded->country, c.country);
    }
    EXPECT_EQ(craftAuthKey(tables, "1.2.3", "US", "USA").size(), 46u);
}

TEST(AuthKeyCodec, rejectsMalformedKeys)
{
    auto tables = sharedTables();
    auto good = craftAuthKey(tables, "1.2.3", "US", "USA");
    struct Case {
        const char* what;
        std::string key;
    } cases[] = {
        { "no suffix", good.substr(0, good.size() - tables.authKeySuffix.size()) },
        { "empty", "" },
        { "two parts",
            craftAuthKey(tables, "1.2.3", "US", "USA")
                .replace(good.find(tables.authKeyDashWord), tables.authKeyDashWord.size(), "") },
        { "four parts", tables.authKeyDashWord + good },
        { "a version with a plain digit", craftAuthKey(tables, "1.2.3", "US", "USA").replace(0, 1, "1") },
        { "a version with a letter that stands for no digit", craftAuthKey(tables, "a.2.3", "US", "USA") },
        { "an empty version", craftAuthKey(tables, "", "US", "USA") },
        { "a country with a digit", std::string(good).replace(good.rfind("USA"), 3, "US1") },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeAuthKey(c.key, tables)) << c.what << ": " << c.key;
}

TEST(ScrambleTables, refusesUnsoundTables)
{
    // A table that loads; each case below changes one field of a copy, so a refusal can only come
    // from that field.
    nlohmann::json sound = { { "digitLetters", "kXmRbTqZwH" },
        { "tokenPositions", { 3, 11, 17, 24, 30, 38, 45, 52, 60, 67, 75, 83, 91 } }, { "tokenNumberRange", { 10, 99 } },
        { "authKeyDashWord", "vLtPnGs" }, { "authKeyDotWord", "jYcFhDa" }, { "authKeySuffix", "QvRlmTzKpE" } };
    ASSERT_TRUE(ScrambleTables::fromJSON(sound));
    struct Case {
        const char* key;
        nlohmann::json value;
    } cases[] = {
        { "digitLetters", "kXmRbTqZw" },
        { "digitLetters", "kXmRbTqZwk" },
        { "digitLetters", "kXmRbTqZw1" },
        { "digitLetters", nullptr },
        { "tokenPositions", { 3, 11, 17, 24, 30, 38, 45, 52, 60, 67, 75, 83 } },
        { "tokenPositions", { 3, 4, 17, 24, 30, 38, 45, 52, 60, 67, 75, 83, 91 } },
        { "tokenPositions", { 3, 11, 17, 24, 30, 38, 45, 52, 60, 67, 75, 83, 99 } },
        { "tokenPositions", { 3, 11, 17, 24, 30, 38, 45, 52, 60, 67, 75, 83, "91" } },
        { "tokenNumberRange", { 5, 99 } },
        { "tokenNumberRange", { 10, 21 } },
        { "tokenNumberRange", { 10, 100 } },
        { "authKeyDashWord", "vLtPnG" },
        { "authKeyDotWord", "jYcFhD4" },
        { "authKeySuffix", "QvRlmTzKp" },
    };
    for (const auto& c : cases) {
        auto tables = sound;
        tables[c.key] = c.value;
        auto result = ScrambleTables::fromJSON(tables);
        EXPECT_FALSE(result) << c.key << " = " << c.value.dump();
    }
}

TEST(ScrambleTables, theShippedSettingsAreSound)
{
    // The tables read from the shared settings must load.
    auto tables = ScrambleTables::fromSettings(platform::Settings::shared());
    EXPECT_TRUE(tables) << tables.error();
}

} // namespace
