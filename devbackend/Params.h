#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devbackend {

// Decoded key/value pairs of a query string or a form body, in the order they were sent.
class Params {
public:
    // Splits "a=1&b=2" and percent-decodes keys and values; "+" reads as a space, as in form encoding.
    static Params parse(std::string_view encoded);

    void add(std::string key, std::string value);
    // The first value sent under `key`.
    std::optional<std::string> value(std::string_view key) const;
    bool contains(std::string_view key) const { return value(key).has_value(); }
    std::vector<std::string> keys() const;
    const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }
    bool empty() const { return items_.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> items_;
};

// "%41" becomes "A"; a "%" that starts no valid escape stays as it is.
std::string percentDecode(std::string_view text, bool plusIsSpace);

} // namespace devbackend
