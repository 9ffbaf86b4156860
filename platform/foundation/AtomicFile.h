#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

// Writes `bytes` to `path` through a temporary file in the same folder and a rename, so a reader sees
// either the old content or the new, never a half-written file. Creates missing parent folders.
std::error_code writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// A fresh name in `path`'s folder for a file that will be renamed over `path` once complete; creates the
// missing parent folders first. Sets `error` (and returns an empty path) when they cannot be made.
std::filesystem::path temporarySibling(const std::filesystem::path& path, std::error_code& error);

} // namespace platform
