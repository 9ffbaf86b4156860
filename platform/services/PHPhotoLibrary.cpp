/*
 * Adds pictures and videos to the photo library folder in the platform's change-block style.
 * performChanges queues a job; run then settles access, from the setting first and the prompt only
 * once. While the block runs, a thread-local pointer lets the creation calls record requests into
 * a local deque. apply checks every file's content before touching the folder, then adds each
 * file: by a hard link under a fresh name when it lies on the library's file system, otherwise by
 * a synced copy. Every file is added or none is. The prompt and the free-space probe are
 * replaceable hooks, each held in a static guarded by its own mutex.
 */
#include "platform/services/PHPhotoLibrary.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TemporaryName.h"
#include "platform/foundation/UUID.h"
#include "platform/services/MediaFileCheck.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {
// The requests of the change block that runs on this thread now, if any.
thread_local std::deque<PHAssetChangeRequest>* currentRequests = nullptr;

// The prompt is copied out under this lock and called outside it, so a slow prompt does not block
// setAuthorizationPrompt.
std::mutex promptMutex;
PHPhotoLibrary::AuthorizationPrompt& promptSlot()
{
    static PHPhotoLibrary::AuthorizationPrompt prompt;
    return prompt;
}

std::mutex probeMutex;
PHPhotoLibrary::FreeSpaceProbe& probeSlot()
{
    static PHPhotoLibrary::FreeSpaceProbe probe;
    return probe;
}

// An installed probe replaces statvfs. f_bavail times f_frsize counts what an unprivileged writer
// may use; for example, 1000 blocks of 4096 bytes gives 4096000. nullopt makes addToFolder skip
// its space check.
std::optional<std::uintmax_t> freeSpace(const std::filesystem::path& folder)
{
    PHPhotoLibrary::FreeSpaceProbe probe;
    {
        std::lock_guard lock(probeMutex);
        probe = probeSlot();
    }
    if (probe)
        return probe(folder);
    struct statvfs space { };
    if (::statvfs(folder.c_str(), &space) != 0)
        return std::nullopt;
    return static_cast<std::uintmax_t>(space.f_bavail) * space.f_frsize;
}

PHPhotosError error(int code, std::string description) { return { code, std::move(description) }; }

PHPhotosError errorFromErrno(int number, const std::string& what)
{
    // Only ENOSPC and EDQUOT count as lack of space; every other errno is an internal error.
    const int code = number == ENOSPC || number == EDQUOT ? PHPhotosErrorNotEnoughSpace : PHPhotosErrorInternal;
    return error(code, what + ": " + std::strerror(number));
}

// Percent escapes of a file URL back to the path they name.
std::optional<std::filesystem::path> pathOfFileURL(const URL& url)
{
    if (!url.isFileURL())
        return std::nullopt;
    const std::string escaped = url.path();
    std::string path;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // An escape is decoded only when two hex digits follow it, so "/a%20b" gives "/a b", while
        // a trailing "%2" stays as literal text.
        if (escaped[i] == '%' && i + 2 < escaped.size() && std::isxdigit(static_cast<unsigned char>(escaped[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(escaped[i + 2]))) {
            path.push_back(static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            path.push_back(escaped[i]);
        }
    }
    if (path.empty())
        return std::nullopt;
    return path;
}

PHAssetChangeRequest* addRequest(PHAssetChangeRequest::Kind kind, const URL& fileURL)
{
    if (!currentRequests) {
        std::cerr << "PHAssetChangeRequest: asked for outside a change block; nothing is added\n";
        return nullptr;
    }
    // A deque keeps earlier elements in place when it grows at the back, so pointers handed out
    // earlier in the same block stay valid.
    currentRequests->emplace_back(kind, fileURL);
    return &currentRequests->back();
}

// What the file will be called in the library: a fresh name, the extension told by the content.
struct CheckedFile {
    // The path after percent decoding, and the path that is later linked or copied.
    std::filesystem::path source;
    std::string prefix;
    std::string extension;
    // Compared with the free space before the file is added.
    std::uintmax_t size = 0;
};

// The checks run in order: a file URL, a readable size, then content that decodes as the requested
// kind. The content, not the source's name, picks the extension.
std::optional<PHPhotosError> check(const PHAssetChangeRequest& request, CheckedFile& checked)
{
    auto path = pathOfFileURL(request.fileURL());
    if (!path)
        return error(PHPhotosErrorInvalidResource, "not a file URL: " + request.fileURL().absoluteString());
    std::error_code failure;
    checked.source = *path;
    checked.size = std::filesystem::file_size(*path, failure);
    if (failure)
        return error(PHPhotosErrorMissingResource, "cannot read " + path->string() + ": " + failure.message());
    if (request.kind() == PHAssetChangeRequest::Kind::image) {
        auto format = MediaFileCheck::decodableImage(*path);
        if (!format)
            return error(PHPhotosErrorInvalidResource, path->string() + " is not a picture that can be decoded");
        checked.prefix = "IMG_";
        checked.extension = MediaFileCheck::extension(*format);
    } else {
        auto extension = MediaFileCheck::playableVideo(*path);
        if (!extension)
            return error(PHPhotosErrorInvalidResource, path->string() + " is not a video that can be played");
        checked.prefix = "VID_";
        checked.extension = *extension;
    }
    return std::nullopt;
}

std::optional<PHPhotosError> copyBytes(int from, int to)
{
    // A one-MiB buffer. Reads interrupted by a signal are retried, and a short write loops until
    // every byte read has been written.
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return std::nullopt;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errorFromErrno(errno, "cannot read the file");
        }
        for (ssize_t done = 0; done < got;) {
            ssize_t written = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errorFromErrno(errno, "cannot write into the library");
            }
            done += written;
        }
    }
}

// Gives `from` a fresh name in the folder with link(), which never replaces an existing asset. 0 or the
// error number.
int linkUnderNewName(const std::filesystem::path& from, const CheckedFile& file, const std::filesystem::path& folder,
    std::filesystem::path& added)
{
    for (;;) {
        // For example "IMG_" + uuid + ".jpg". On EEXIST a new UUID is tried; `added` names a real
        // file only when the result is 0.
        added = folder / (file.prefix + UUID().uuidString() + file.extension);
        if (::link(from.c_str(), added.c_str()) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
}

// The folder's new name reaches the disk before the change counts as done.
std::optional<PHPhotosError> syncNewName(const std::filesystem::path& folder, const std::filesystem::path& added)
{
    if (auto failure = syncFolder(folder)) {
        ::unlink(added.c_str());
        return errorFromErrno(failure.value(), "cannot write into the library");
    }
    return std::nullopt;
}

// link() cannot reach across file systems (nor on those without hard links).
bool isAnotherFileSystem(int number) { return number == EXDEV || number == EPERM || number == EOPNOTSUPP; }

// If either stat fails, the file counts as elsewhere; the copy path then reports the open error.
bool onSameFileSystem(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    struct stat fileInfo {
    }, folderInfo {};
    return ::stat(file.c_str(), &fileInfo) == 0 && ::stat(folder.c_str(), &folderInfo) == 0
        && fileInfo.st_dev == folderInfo.st_dev;
}

// The file's own bytes reach the disk before any name in the library points at them.
std::optional<PHPhotosError> syncSource(const std::filesystem::path& source)
{
    int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return error(PHPhotosErrorMissingResource, "cannot open " + source.string() + ": " + std::strerror(errno));
    std::optional<PHPhotosError> failure;
    // fdatasync flushes the file's data, which is what the new name must point at.
    if (::fdatasync(fd) != 0)
        failure = errorFromErrno(errno, "cannot sync " + source.string());
    ::close(fd);
    return failure;
}

// Copies the file into the folder under a temporary name, syncs it, then names it: for a file that lies
// on another file system than the library.
std::optional<PHPhotosError> copyIntoFolder(
    const CheckedFile& file, const std::filesystem::path& folder, std::filesystem::path& added)
{
    // The temporary file goes in the library folder itself, so the later link stays within one
    // file system.
    const auto temp = folder / TemporaryName::incoming.make();
    int from = ::open(file.source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return error(PHPhotosErrorMissingResource, "cannot open " + file.source.string() + ": " + std::strerror(errno));
    // O_EXCL means an existing file is never reused or truncated.
    int to = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (to < 0) {
        auto failure = errorFromErrno(errno, "cannot write into the library");
        ::close(from);
        return failure;
    }
    auto failure = copyBytes(from, to);
    ::close(from);
    if (!failure && ::fsync(to) != 0)
        failure = errorFromErrno(errno, "cannot write into the library");
    // close is checked as well, because it can report a write failure that happened earlier.
    if (::close(to) != 0 && !failure)
        failure = errorFromErrno(errno, "cannot write into the library");
    if (!failure) {
        if (int number = linkUnderNewName(temp, file, folder, added))
            failure = errorFromErrno(number, "cannot name the new asset");
    }
    ::unlink(temp.c_str());
    if (!failure)
        failure = syncNewName(folder, added);
    return failure;
}

// A file on the library's file system becomes the new asset itself, under a new name, synced once and
// never copied (the caller's own name for it stays). Only a file elsewhere is copied.
std::optional<PHPhotosError> addToFolder(
    const CheckedFile& file, const std::filesystem::path& folder, std::filesystem::path& added)
{
    // The check happens before anything is written, and is skipped when the free space is unknown.
    if (auto space = freeSpace(folder); space && *space < file.size)
        return error(PHPhotosErrorNotEnoughSpace, "not enough space for " + file.source.string());
    if (!onSameFileSystem(file.source, folder))
        return copyIntoFolder(file, folder, added);
    if (auto failure = syncSource(file.source))
        return failure;
    const int number = linkUnderNewName(file.source, file, folder, added);
    if (number == 0)
        return syncNewName(folder, added);
    // link can still fail where stat saw one file system, for example on a file system without
    // hard links; copying handles that case.
    if (isAnotherFileSystem(number))
        return copyIntoFolder(file, folder, added);
    return errorFromErrno(number, "cannot name the new asset");
}
} // namespace

// A value outside the enum reads as "notDetermined".
std::string toString(PHAuthorizationStatus status)
{
    switch (status) {
    case PHAuthorizationStatus::notDetermined:
        return "notDetermined";
    case PHAuthorizationStatus::restricted:
        return "restricted";
    case PHAuthorizationStatus::denied:
        return "denied";
    case PHAuthorizationStatus::authorized:
        return "authorized";
    case PHAuthorizationStatus::limited:
        return "limited";
    }
    return "notDetermined";
}

PHAssetChangeRequest* PHAssetChangeRequest::creationRequestForAssetFromImageAtFileURL(const URL& fileURL)
{
    return addRequest(Kind::image, fileURL);
}

PHAssetChangeRequest* PHAssetChangeRequest::creationRequestForAssetFromVideoAtFileURL(const URL& fileURL)
{
    return addRequest(Kind::video, fileURL);
}

PHPhotoLibrary& PHPhotoLibrary::sharedPhotoLibrary()
{
    static PHPhotoLibrary library;
    return library;
}

PHPhotoLibrary::PHPhotoLibrary() = default;

PHPhotoLibrary::~PHPhotoLibrary() = default;

// The access level is not used. "notDetermined" and any text that is not recognised both end at
// the fallback.
PHAuthorizationStatus PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel)
{
    const auto text = Settings::shared().string("photoLibraryAuthorization", "notDetermined");
    for (auto status : { PHAuthorizationStatus::restricted, PHAuthorizationStatus::denied,
             PHAuthorizationStatus::authorized, PHAuthorizationStatus::limited }) {
        if (text == toString(status))
            return status;
    }
    return PHAuthorizationStatus::notDetermined;
}

// An empty probe brings back the statvfs measurement.
void PHPhotoLibrary::setFreeSpaceProbe(FreeSpaceProbe probe)
{
    std::lock_guard lock(probeMutex);
    probeSlot() = std::move(probe);
}

// An empty prompt means access is granted as authorized without asking anyone.
void PHPhotoLibrary::setAuthorizationPrompt(AuthorizationPrompt prompt)
{
    std::lock_guard lock(promptMutex);
    promptSlot() = std::move(prompt);
}

// Read at each apply, so a changed pictures directory takes effect for the next change block.
std::filesystem::path PHPhotoLibrary::libraryFolder() const { return Settings::shared().picturesDirectory(); }

// Returns at once; the block and the completion run later on queue_. The job captures `this`, so
// the library must outlive it.
void PHPhotoLibrary::performChanges(ChangeBlock changes, Completion completion)
{
    queue_.async(
        [this, changes = std::move(changes), completion = std::move(completion)] { run(changes, completion); });
}

namespace {
// The user's answer, asked once and then kept like the platform keeps it.
PHAuthorizationStatus decideAccess()
{
    auto status = PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::addOnly);
    if (status != PHAuthorizationStatus::notDetermined)
        return status;
    PHPhotoLibrary::AuthorizationPrompt prompt;
    {
        std::lock_guard lock(promptMutex);
        prompt = promptSlot();
    }
    // An answer of notDetermined is not stored, so the prompt will be asked again next time.
    status = prompt ? prompt(PHAccessLevel::addOnly) : PHAuthorizationStatus::authorized;
    if (status != PHAuthorizationStatus::notDetermined)
        Settings::shared().set("photoLibraryAuthorization", toString(status));
    return status;
}

std::optional<PHPhotosError> accessError(PHAuthorizationStatus status)
{
    switch (status) {
    case PHAuthorizationStatus::authorized:
    case PHAuthorizationStatus::limited:
        return std::nullopt;
    case PHAuthorizationStatus::restricted:
        return error(PHPhotosErrorAccessRestricted, "access to the photo library is restricted");
    default:
        // notDetermined also lands here, because only an answer of authorized or limited lets the
        // changes through.
        return error(PHPhotosErrorAccessUserDenied, "the user denied access to the photo library");
    }
}
} // namespace

std::optional<PHPhotosError> PHPhotoLibrary::apply(const std::deque<PHAssetChangeRequest>& requests) const
{
    std::vector<CheckedFile> files(requests.size());
    // Every request is checked before anything is written, so one bad file in a block leaves the
    // folder untouched.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (auto failure = check(requests[i], files[i]))
            return failure;
    }
    const auto folder = libraryFolder();
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure)
        return errorFromErrno(failure.value(), "cannot make the library folder " + folder.string());
    // All the requests of one change block are added, or none.
    std::vector<std::filesystem::path> added;
    for (const auto& file : files) {
        std::filesystem::path path;
        if (auto problem = addToFolder(file, folder, path)) {
            // Removing a linked asset removes only the library's name; the caller's own file keeps
            // its name. Errors from remove are ignored here.
            for (const auto& undo : added)
                std::filesystem::remove(undo, failure);
            return problem;
        }
        added.push_back(path);
    }
    return std::nullopt;
}

void PHPhotoLibrary::run(const ChangeBlock& changes, const Completion& completion) const
{
    // When access is refused, the change block never runs.
    std::optional<PHPhotosError> failure = accessError(decideAccess());
    if (!failure) {
        std::deque<PHAssetChangeRequest> requests;
        // The pointer is thread-local and set only while the block runs, so creation calls outside
        // it, or on other threads, add nothing to these requests.
        currentRequests = &requests;
        if (changes)
            changes();
        currentRequests = nullptr;
        failure = apply(requests);
    }
    if (completion)
        completion(!failure, failure);
}

} // namespace platform
