#include "backend/URLValidation.h"

#include "platform/foundation/DataDetector.h"

#include <string_view>

bool isWholeLink(const std::string& text)
{
    // Ranges are counted in UTF-16 code units, as the detector counts them.
    const auto length = platform::utf16Length(text);
    static const platform::DataDetector detector;
    auto match = detector.firstMatch(text, { 0, length });
    return match && match->range.location == 0 && match->range.length == length;
}

bool isValidURL(const std::string& text)
{
    if (isWholeLink(text))
        return true;
    const std::string_view all(text);
    for (std::size_t start = 0; start < all.size();) {
        const auto space = all.find(' ', start);
        if (space == std::string_view::npos)
            // The last word; a text without any space was the whole-link test above.
            return start > 0 && isWholeLink(std::string(all.substr(start)));
        if (space > start && isWholeLink(std::string(all.substr(start, space - start))))
            return true;
        start = space + 1;
    }
    return false;
}
