#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

namespace platform {

// Writes `bytes` to `path` through a temporary file in the same folder and a rename, so a reader sees
// either the old content or the new, never a half-written file. The bytes are synced before the rename and
// the folder after it, so the new name survives a power cut too. Creates missing parent folders.
std::error_code writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// A fresh name in `path`'s folder for a file that will be renamed over `path` once complete; creates the
// missing parent folders first. Sets `error` (and returns an empty path) when they cannot be made.
std::filesystem::path temporarySibling(const std::filesystem::path& path, std::error_code& error);

// Hands the next piece of a file's bytes on; false when it cannot be written.
using FileByteSink = std::function<bool(std::string_view)>;

// The same, for bytes made piece by piece (a large document never sits in memory whole): `produce` hands
// them to the sink it is given, in order, and returns false to keep the old file (the error is then
// ECANCELED, unless a write failed first).
std::error_code writeFileAtomically(
    const std::filesystem::path& path, const std::function<bool(const FileByteSink&)>& produce);

// Syncs a folder's entries (names made, renamed or removed in it) to the disk.
std::error_code syncFolder(const std::filesystem::path& folder);

} // namespace platform
