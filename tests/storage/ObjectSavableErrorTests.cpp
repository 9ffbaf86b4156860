/*
 * Checks that each ObjectSavableError's raw value and its description are both its message, and
 * that objectSavableError maps that message back to the error.
 */
#include "data/ObjectSavableError.h"

#include <gtest/gtest.h>

TEST(ObjectSavableError, MessagesAreRawValuesAndMakeTheErrorBack)
{
    const struct {
        ObjectSavableError error;
        const char* message;
    } cases[] = {
        { ObjectSavableError::unableToEncode, "Unable to encode object into data" },
        { ObjectSavableError::noValue, "No data object found for the given key" },
        { ObjectSavableError::unableToDecode, "Unable to decode object into given type" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(c.error), c.message);
        EXPECT_EQ(description(c.error), c.message);
        EXPECT_EQ(objectSavableError(c.message), c.error);
    }
    // An empty text, the case name, a trailing period and a lowercase first letter all give
    // nullopt, so only the exact message maps back.
    for (const char* other :
        { "", "unableToEncode", "No data object found for the given key.", "unable to decode object into given type" })
        EXPECT_EQ(objectSavableError(other), std::nullopt) << other;
}
