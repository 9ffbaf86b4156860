#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

// Writes `bytes` to `path` through a temporary file in the same folder and a rename, so a reader sees
// either the old content or the new, never a half-written file. Creates missing parent folders.
std::error_code writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace platform
