#include "data/JSONTextWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// Plain runs are skipped eight bytes at a time, so a character that needs an escape is tried at every
// place around those steps; a standard reader must get the very text back.
TEST(JSONTextWriter, EveryCharacterSurvivesAtEveryPlace)
{
    const std::string specials[] = { "\"", "\\", "\n", "\x01", "\x1f", " ", "\x7f", "é", "🐈", "\\\"", "\r\t\b\f" };
    for (const auto& special : specials) {
        for (size_t place = 0; place <= 18; ++place) {
            std::string text(18, 'a');
            text.insert(place, special);
            JSONTextWriter writer;
            writer.beginArray();
            writer.string(text);
            writer.string(special);
            writer.endArray();
            ASSERT_FALSE(writer.failed());
            auto parsed = nlohmann::json::parse(writer.take());
            EXPECT_EQ(parsed[0], text) << "place " << place;
            EXPECT_EQ(parsed[1], special);
        }
    }
}
