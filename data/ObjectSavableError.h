#pragma once

#include <optional>
#include <string_view>

// Why a record could not be stored in, or read from, the user defaults. Each case's raw value is also
// the message printed for it.
enum class ObjectSavableError { unableToEncode, noValue, unableToDecode };

std::string_view rawValue(ObjectSavableError error);
// What is printed for the error: its raw value.
std::string_view description(ObjectSavableError error);
// The error whose raw value is `text`, or nothing for any other text.
std::optional<ObjectSavableError> objectSavableError(std::string_view text);
