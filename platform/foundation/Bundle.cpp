#include "platform/foundation/Bundle.h"

#include "platform/foundation/Settings.h"

#include <fstream>

namespace platform {

Bundle& Bundle::main()
{
    static Bundle bundle(Settings::resourcesDirectory());
    return bundle;
}

Bundle::Bundle(std::filesystem::path resources) : resources_(std::move(resources))
{
    std::ifstream in(resources_ / "Info.json");
    if (in) {
        auto parsed = nlohmann::json::parse(in, nullptr, false);
        if (!parsed.is_discarded() && parsed.is_object())
            info_ = std::move(parsed);
    }
}

std::optional<std::string> Bundle::infoString(const std::string& key) const
{
    if (!info_.is_object())
        return std::nullopt;
    auto it = info_.find(key);
    if (it == info_.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace platform
