#pragma once

#include "platform/foundation/URL.h"
#include "platform/foundation/WorkQueue.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class PHAccessLevel { addOnly, readWrite };
enum class PHAuthorizationStatus { notDetermined, restricted, denied, authorized, limited };

// The library's error codes, as the platform numbers them.
enum PHPhotosErrorCode : int {
    PHPhotosErrorInternal = -1,
    PHPhotosErrorChangeNotSupported = 3300,
    PHPhotosErrorInvalidResource = 3302,
    PHPhotosErrorMissingResource = 3303,
    PHPhotosErrorNotEnoughSpace = 3305,
    PHPhotosErrorAccessRestricted = 3310,
    PHPhotosErrorAccessUserDenied = 3311,
};

struct PHPhotosError {
    int code = PHPhotosErrorInternal;
    std::string description;
};

// One new asset asked for inside a change block; the library adds it when the block has run.
class PHAssetChangeRequest {
public:
    enum class Kind { image, video };

    // Only valid inside a change block of performChanges; elsewhere there is nothing to add it to and
    // the answer is null.
    static PHAssetChangeRequest* creationRequestForAssetFromImageAtFileURL(const URL& fileURL);
    static PHAssetChangeRequest* creationRequestForAssetFromVideoAtFileURL(const URL& fileURL);

    Kind kind() const { return kind_; }
    const URL& fileURL() const { return fileURL_; }
    PHAssetChangeRequest(Kind kind, URL fileURL)
        : kind_(kind)
        , fileURL_(std::move(fileURL))
    {
    }

private:
    Kind kind_;
    URL fileURL_;
};

// The photo library: a real folder, the user's pictures directory (Settings::picturesDirectory()). A
// change request adds the file under a new unique name (linked when it lies on the library's file system,
// else copied; synced, as is the folder's new name), after checking that it
// is a picture that decodes or a video that plays. Permission is the setting "photoLibraryAuthorization"
// ("authorized", "limited", "denied", "restricted" or "notDetermined"); an undecided user is asked
// through the authorization prompt when a change needs access.
class PHPhotoLibrary {
public:
    using ChangeBlock = std::function<void()>;
    using Completion = std::function<void(bool success, const std::optional<PHPhotosError>& error)>;
    // Asked on the library's thread; answers what the user chose.
    using AuthorizationPrompt = std::function<PHAuthorizationStatus(PHAccessLevel)>;
    // The bytes free for the library in a folder, absent when the file system cannot tell.
    using FreeSpaceProbe = std::function<std::optional<std::uintmax_t>(const std::filesystem::path&)>;

    static PHPhotoLibrary& sharedPhotoLibrary();
    PHPhotoLibrary();
    // Finishes the changes already asked for.
    ~PHPhotoLibrary();
    PHPhotoLibrary(const PHPhotoLibrary&) = delete;
    PHPhotoLibrary& operator=(const PHPhotoLibrary&) = delete;

    static PHAuthorizationStatus authorizationStatusForAccessLevel(PHAccessLevel level);
    // Replaces the prompt (the default grants access, as the desktop has no dialog of its own; a front
    // end installs one that asks).
    static void setAuthorizationPrompt(AuthorizationPrompt prompt);

    // Replaces how free space is measured (the default asks the file system); an empty probe puts the
    // default back. Tests stand a full disk in here.
    static void setFreeSpaceProbe(FreeSpaceProbe probe);

    // Runs the change block on the library's own thread, then applies its requests; the completion is
    // called once, on that thread.
    void performChanges(ChangeBlock changes, Completion completion);

    std::filesystem::path libraryFolder() const;

private:
    void run(const ChangeBlock& changes, const Completion& completion) const;
    std::optional<PHPhotosError> apply(const std::deque<PHAssetChangeRequest>& requests) const;

    WorkQueue queue_ { 1, WorkQueue::WaitingJobsAtEnd::finish };
};

std::string toString(PHAuthorizationStatus status);

} // namespace platform
