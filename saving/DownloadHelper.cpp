#include "saving/DownloadHelper.h"

#include "backend/Reachability.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/HTTPClient.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/services/FFmpegRunner.h"
#include "platform/services/PHPhotoLibrary.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"
#include "uikit/KDPopupView.h"

#include <cerrno>
#include <iostream>

namespace {
// The transport's number for "no space left on device", whatever the error's domain.
constexpr int noSpaceLeftOnDevice = 28;

bool isAcceptedStatus(long status) { return status >= 200 && status <= 299; }

bool isOutOfSpace(const std::error_code& error) { return error.value() == ENOSPC || error.value() == EDQUOT; }

DownloadStatus statusOfFailedTransfer(const platform::HTTPError& error, const std::shared_ptr<platform::HTTPTask>& task)
{
    if (error.kind == platform::HTTPError::Kind::transport && task && task->error()
        && task->error()->code == noSpaceLeftOnDevice)
        return DownloadStatus::storageError;
    if (!Reachability::isConnectedToNetwork())
        return DownloadStatus::connectionError;
    return DownloadStatus::otherError;
}

DownloadStatus statusOfLibraryChange(bool success, const std::optional<platform::PHPhotosError>& error)
{
    if (success)
        return DownloadStatus::success;
    if (error && error->code == platform::PHPhotosErrorNotEnoughSpace)
        return DownloadStatus::storageError;
    if (error && error->code == platform::PHPhotosErrorAccessUserDenied)
        return DownloadStatus::permissionError;
    return DownloadStatus::otherError;
}
} // namespace

// What one download keeps from its start to its completion.
struct DownloadHelper::Run {
    bool isHD = false;
    bool isVideo = false;
    std::weak_ptr<platform::UIViewController> screen;
    std::string progressPrefix;
    Completion completion;
    std::filesystem::path target;
    std::shared_ptr<platform::HTTPTask> task;
    // The main loop at the start; the runner's and the library's threads hand their results to it.
    std::shared_ptr<platform::RunLoop> loop;
};

DownloadHelper& DownloadHelper::shared()
{
    static DownloadHelper helper;
    return helper;
}

std::filesystem::path DownloadHelper::imageFile()
{
    return platform::FileManager::defaultManager().documentsDirectory().string() + "/quorvi.jpeg";
}

std::filesystem::path DownloadHelper::videoFile()
{
    return platform::FileManager::defaultManager().documentsDirectory().string() + "/quorvi.mp4";
}

std::filesystem::path DownloadHelper::remuxedFile()
{
    return platform::FileManager::defaultManager().documentsDirectory().string() + "/quorvi-hd.mov";
}

std::string DownloadHelper::percentText(double fraction)
{
    platform::NumberFormatter formatter;
    formatter.setNumberStyle(platform::NumberFormatter::Style::percent);
    formatter.setMaximumFractionDigits(0);
    return formatter.stringFromNumber(fraction);
}

void DownloadHelper::download(const std::string& url, bool isHD, bool isVideo,
    const std::shared_ptr<platform::UIViewController>& screen, const std::string& progressPrefix, Completion completion)
{
    clearDownloadFolders();
    auto run = std::make_shared<Run>();
    run->isHD = isHD;
    run->isVideo = isVideo;
    run->screen = screen;
    run->progressPrefix = progressPrefix;
    run->completion = std::move(completion);
    run->loop = platform::RunLoop::main();

    platform::HTTPRequest request;
    request.url = url;
    // The body is spooled into the temporary folder as it arrives and handed over as that file, so a large
    // video never sits in fresh heap memory; a full disk while spooling fails the transfer with code 28.
    const std::filesystem::path spoolFolder = platform::FileManager::defaultManager().temporaryDirectory();
    run->task = platform::HTTPClient::shared().download(
        std::move(request), spoolFolder, [run](double fraction) { reportProgress(*run, fraction); },
        [run](platform::HTTPResult result) { transferEnded(run, std::move(result)); });
}

void DownloadHelper::reportProgress(const Run& run, double fraction)
{
    std::cout << fraction << std::endl;
    // A picture arrives in one piece as far as the user is concerned: it shows 100 % from the first report.
    const double shown = run.isVideo ? fraction : 1.0;
    showInPopup(run.screen, run.progressPrefix + percentText(shown));
}

void DownloadHelper::transferEnded(const std::shared_ptr<Run>& run, platform::HTTPResult result)
{
    if (!result) {
        const DownloadStatus status = statusOfFailedTransfer(result.error(), run->task);
        run->loop->post([run, status] { finish(run, status); });
        return;
    }
    // An error page is not the file that was asked for, even when it happens to be a picture.
    if (!isAcceptedStatus(result->statusCode)) {
        std::cout << "HTTP status " << result->statusCode << std::endl;
        run->loop->post([run] { finish(run, DownloadStatus::otherError); });
        return;
    }
    auto answer = std::make_shared<platform::HTTPResponse>(std::move(result.value()));
    std::cout << answer->body.size() << " bytes" << std::endl;
    run->target = run->isVideo ? videoFile() : imageFile();
    run->loop->post([run, answer] { writeWorkingFile(run, answer); });
}

void DownloadHelper::writeWorkingFile(
    const std::shared_ptr<Run>& run, const std::shared_ptr<platform::HTTPResponse>& answer)
{
    const std::error_code failure = answer->body.writeToFile(run->target);
    answer->body = platform::HTTPBody();
    if (failure) {
        // Nothing half-written is left (the write goes through a temporary name), so there is nothing to offer
        // the library; a full disk is the user's to fix, anything else counts as a failed download.
        const auto status = isOutOfSpace(failure) ? DownloadStatus::storageError : DownloadStatus::otherError;
        run->loop->post([run, status] { finish(run, status); });
        return;
    }
    if (run->isHD) {
        remux(run);
        return;
    }
    run->loop->post([run] { saveToPhotoLibrary(run, run->target, run->isVideo); });
}

void DownloadHelper::remux(const std::shared_ptr<Run>& run)
{
    showInPopup(run->screen, "Preparing...");
    // An argument vector, not a command line: the paths may hold spaces. A stream copy into QuickTime,
    // without overwriting (the output cannot exist: the folders were emptied at the start).
    const std::vector<std::string> arguments { "-i", run->target.string(), "-codec", "copy", remuxedFile().string() };
    platform::FFmpegRunner::shared().executeAsync(arguments, [run](const platform::FFmpegOutcome&) {
        // On the runner's thread. A failed remux leaves no output; the library then refuses the missing file.
        std::cout << "FINAL" << std::endl;
        run->loop->post([run] { saveToPhotoLibrary(run, remuxedFile(), true); });
    });
}

void DownloadHelper::saveToPhotoLibrary(
    const std::shared_ptr<Run>& run, const std::filesystem::path& file, bool isVideo)
{
    const platform::URL fileURL = platform::URL::fileURL(file.string());
    platform::PHPhotoLibrary::sharedPhotoLibrary().performChanges(
        [fileURL, isVideo] {
            if (isVideo)
                platform::PHAssetChangeRequest::creationRequestForAssetFromVideoAtFileURL(fileURL);
            else
                platform::PHAssetChangeRequest::creationRequestForAssetFromImageAtFileURL(fileURL);
        },
        [run](bool success, const std::optional<platform::PHPhotosError>& error) {
            const DownloadStatus status = statusOfLibraryChange(success, error);
            run->loop->post([run, status] { finish(run, status); });
        });
}

void DownloadHelper::finish(const std::shared_ptr<Run>& run, DownloadStatus status)
{
    shared().clearDownloadFolders();
    Completion completion = std::move(run->completion);
    run->completion = nullptr;
    if (completion)
        completion(status);
}

void DownloadHelper::clearTemporaryFolder()
{
    const auto& files = platform::FileManager::defaultManager();
    const std::string folder = files.temporaryDirectory();
    auto names = files.contentsOfDirectory(folder);
    if (!names) {
        std::cout << "Could not clear temp folder: " << names.error().message() << std::endl;
        return;
    }
    for (const auto& name : names.value()) {
        if (const auto failure = files.removeItem(folder + name)) {
            std::cout << "Could not clear temp folder: " << failure.message() << std::endl;
            return;
        }
    }
}

void DownloadHelper::clearDownloadFolders()
{
    clearTemporaryFolder();
    const auto& files = platform::FileManager::defaultManager();
    const std::filesystem::path folder = files.documentsDirectory();
    std::cout << "Directory: " << folder.string() << std::endl;
    auto names = files.contentsOfDirectory(folder);
    if (!names) {
        std::cout << names.error().message() << std::endl;
        return;
    }
    for (const auto& name : names.value()) {
        if (const auto failure = files.removeItem(folder / name)) {
            std::cout << failure.message() << std::endl;
            return;
        }
    }
}

void DownloadHelper::showInPopup(const std::weak_ptr<platform::UIViewController>& screen, const std::string& text)
{
    auto shown = screen.lock();
    if (!shown || !shown->isViewLoaded())
        return;
    auto popup = std::dynamic_pointer_cast<KDPopupView>(shown->view()->viewWithTag(KDPopupView::popupTag));
    if (!popup)
        return;
    if (auto label = popup->lblDescription.lock())
        label->setText(text);
}
