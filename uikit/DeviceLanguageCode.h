#pragma once

#include <string>

// The first two characters of the user's most preferred language ("zh" for "zh-Hans-CN"), "en" when there
// is none. Prints the code it found.
std::string deviceLanguageCode();
