/*
 * Maps each storage error to its fixed message and back: rawValue gives the text, description
 * reuses it, and objectSavableError searches for the error whose text matches.
 */
#include "data/ObjectSavableError.h"

#include <array>

namespace {
// Lists every case so that the reverse lookup can try each one; a case left out here is never
// found from its text.
constexpr std::array allErrors { ObjectSavableError::unableToEncode, ObjectSavableError::noValue,
    ObjectSavableError::unableToDecode };
}

std::string_view rawValue(ObjectSavableError error)
{
    switch (error) {
    case ObjectSavableError::unableToEncode:
        return "Unable to encode object into data";
    case ObjectSavableError::noValue:
        return "No data object found for the given key";
    case ObjectSavableError::unableToDecode:
        return "Unable to decode object into given type";
    }
    // Reached only for a value outside the three named cases; the empty view it returns matches
    // none of the named texts.
    return {};
}

std::string_view description(ObjectSavableError error) { return rawValue(error); }

std::optional<ObjectSavableError> objectSavableError(std::string_view text)
{
    for (auto error : allErrors) {
        if (rawValue(error) == text)
            return error;
    }
    return std::nullopt;
}
