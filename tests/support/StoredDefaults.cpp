/*
 * Rebuilds the standard user defaults as one JSON object from the files in their folder. Each file
 * name ending in .value spells its key in hex. Each key is looked up through the defaults after a
 * reload from disk. Data values are parsed as JSON, and their picture members are replaced by
 * markers so that encoded image bytes never reach a comparison.
 */
#include "tests/support/StoredDefaults.h"

#include "platform/foundation/Base64.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIImage.h"

#include <filesystem>
#include <set>

namespace {
// Decodes a file name such as "4142.value" into the key "AB": the suffix is dropped and each pair
// of hex digits becomes one byte. A name without the suffix, with an odd count of digits, or with
// any other character yields nothing.
std::optional<std::string> keyFromFileName(std::string name)
{
    const std::string suffix = ".value";
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    name.resize(name.size() - suffix.size());
    if (name.size() % 2 != 0 || name.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    std::string key;
    for (std::size_t i = 0; i < name.size(); i += 2)
        key.push_back(static_cast<char>(std::stoi(name.substr(i, 2), nullptr, 16)));
    return key;
}

void maskPictures(nlohmann::json& value)
{
    static const std::set<std::string> pictureKeys { "imgB64", "thumbnail", "profilePicB64" };
    if (value.is_array()) {
        for (auto& element : value)
            maskPictures(element);
        return;
    }
    if (!value.is_object())
        return;
    // A member under a picture key is replaced only when it is a string. Any other member,
    // including a non-string under a picture key, is searched recursively.
    for (auto& [key, member] : value.items()) {
        if (pictureKeys.count(key) && member.is_string()) {
            auto bytes = platform::base64Decode(member.get<std::string>());
            // The marker tells only whether the text decoded from base64 into bytes that load as
            // an image. It never carries the bytes themselves.
            bool picture = bytes && platform::UIImage::fromData(*bytes) != nullptr;
            member = picture ? "<picture>" : "<not a picture>";
        } else {
            maskPictures(member);
        }
    }
}
} // namespace

nlohmann::json storedDefaults()
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // Reloaded first, so the values come from what is on disk rather than from what this process
    // last held.
    defaults.reloadFromDisk();
    nlohmann::json all = nlohmann::json::object();
    std::error_code ignored;
    // With the error-code overload, a missing folder gives an empty loop instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(defaults.folder(), ignored)) {
        auto key = keyFromFileName(entry.path().filename().string());
        if (!key)
            continue; // a temporary file of a write in progress
        auto value = defaults.object(*key);
        if (!value)
            continue;
        if (auto data = std::get_if<platform::Data>(&*value)) {
            // Parsed without exceptions: text that is not JSON becomes a discarded value.
            // maskPictures leaves that value alone, as it is neither an array nor an object, and
            // it is stored as "<not JSON>".
            auto parsed = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
            maskPictures(parsed);
            all[*key] = parsed.is_discarded() ? nlohmann::json("<not JSON>") : parsed;
        } else if (auto number = std::get_if<std::int64_t>(&*value)) {
            all[*key] = *number;
        } else if (auto text = std::get_if<std::string>(&*value)) {
            all[*key] = *text;
        } else {
            // Any value that is not data, an integer or text is read as a boolean. std::get throws
            // if the variant holds some other kind.
            all[*key] = std::get<bool>(*value);
        }
    }
    return all;
}
