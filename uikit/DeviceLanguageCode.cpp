/*
 * Takes the first two characters of the most preferred language, or "en" when the list is empty,
 * and prints the code on every call.
 */
#include "uikit/DeviceLanguageCode.h"

#include "platform/foundation/Locale.h"
#include "platform/ui/TextCharacters.h"

#include <iostream>

std::string deviceLanguageCode()
{
    const auto languages = platform::Locale::preferredLanguages();
    std::string code;
    if (languages.empty()) {
        std::cout << "📕: Could not determine the device language." << std::endl;
        code = "en";
    } else {
        code = platform::characterSubstring(languages.front(), 0, 2);
    }
    std::cout << "Your device language -> " << code << std::endl;
    return code;
}
