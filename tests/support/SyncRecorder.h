#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Watches what the code under test syncs to the disk while it lives: every fsync and fdatasync of the
// process goes through it to the kernel and is noted, a folder together with the names it held at that
// moment (a name synced in its folder survives a power cut; one made after the sync may not).
class SyncRecorder {
public:
    struct Sync {
        std::filesystem::path path;
        bool isFolder = false;
        std::set<std::string> names; // of a folder, when it was synced
    };

    SyncRecorder();
    ~SyncRecorder();
    SyncRecorder(const SyncRecorder&) = delete;
    SyncRecorder& operator=(const SyncRecorder&) = delete;

    std::vector<Sync> syncs() const;
    // Whether `folder` was synced while it held `name`.
    bool syncedFolderHolding(const std::filesystem::path& folder, const std::string& name) const;
    // Whether the file at `path` (or another name of it) had its data synced.
    bool syncedFile(const std::filesystem::path& path) const;
};
