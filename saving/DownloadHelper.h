#pragma once

#include "platform/foundation/HTTPTypes.h"
#include "saving/DownloadStatus.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class UIViewController;
}

// The app's one downloader: turns a media address into one new item of the photo library. It fetches the
// body into the temporary folder, writes it to a working file in the Documents folder, remuxes an HD video
// into a QuickTime file, and asks the photo library to add the file. It knows nothing of lists, retries or
// messages; the save flow, its only caller, starts one download at a time.
class DownloadHelper {
public:
    using Completion = std::function<void(DownloadStatus)>;

    static DownloadHelper& shared();
    DownloadHelper(const DownloadHelper&) = delete;
    DownloadHelper& operator=(const DownloadHelper&) = delete;

    // Returns at once. While the body arrives, `progressPrefix` and the percentage are written into the
    // popup tagged 78546 on `screen`'s root view, if there is one. `completion` is called exactly once, on
    // the main queue, after both working folders have been emptied.
    void download(const std::string& url, bool isHD, bool isVideo,
        const std::shared_ptr<platform::UIViewController>& screen, const std::string& progressPrefix,
        Completion completion);

    // Both report failures only on the console: the first failed listing or removal ends each.
    void clearTemporaryFolder();
    void clearDownloadFolders();

    // A fraction as a whole percentage in the current locale's style ("46%" for 0.456 in English).
    static std::string percentText(double fraction);

    static std::filesystem::path imageFile();
    static std::filesystem::path videoFile();
    static std::filesystem::path remuxedFile();

private:
    DownloadHelper() = default;
    struct Run;

    static void reportProgress(const Run& run, double fraction);
    static void transferEnded(const std::shared_ptr<Run>& run, platform::HTTPResult result);
    static void writeWorkingFile(
        const std::shared_ptr<Run>& run, const std::shared_ptr<platform::HTTPResponse>& answer);
    static void remux(const std::shared_ptr<Run>& run);
    static void saveToPhotoLibrary(const std::shared_ptr<Run>& run, const std::filesystem::path& file, bool isVideo);
    static void finish(const std::shared_ptr<Run>& run, DownloadStatus status);
    static void showInPopup(const std::weak_ptr<platform::UIViewController>& screen, const std::string& text);
};
