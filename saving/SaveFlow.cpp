/*
 * Saves a post's items one at a time, driven through popups on a screen. saveContents checks the
 * position and photo access, then showDownloadProgress and downloadContent start DownloadHelper.
 * handleDownloadStatus routes the result to the next item, a retry, a second address or an error
 * popup. A SaveRun carries the whole list, the position and the retry flags, and each step passes
 * on an altered copy. Popups are found and removed by tag, and the button actions hold the screen
 * weakly.
 */
#include "saving/SaveFlow.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PHPhotoLibrary.h"
#include "platform/services/SKStoreReviewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationOpenSettingsURLString.h"
#include "platform/ui/UIViewController.h"
#include "saving/DownloadHelper.h"
#include "uikit/FeedbackMail.h"
#include "uikit/KDPopupView.h"
#include "uikit/LoadingOverlay.h"
#include "uikit/PopupPresentation.h"

#include <iostream>
#include <memory>

using platform::UIViewController;

namespace {
// A button action that outlives neither the screen nor the run: the screen's view owns the popup, so the
// action holds the screen weakly.
std::function<void()> onScreen(UIViewController& screen, std::function<void(UIViewController&)> step)
{
    // Once the screen is gone the step is skipped silently, so a late button tap does nothing.
    return [weak = screen.weakAs<UIViewController>(), step = std::move(step)] {
        if (auto alive = weak.lock())
            step(*alive);
    };
}

void removePopupOverlay(UIViewController& screen)
{
    // Looks the popup up by KDPopupView::popupTag, the same tag DownloadHelper uses to find the
    // progress popup; if there is no such view, nothing happens.
    if (auto popup = screen.view()->viewWithTag(KDPopupView::popupTag))
        popup->removeFromSuperview();
}

KDPopupButtonModel button(std::string title, KDPopupWeight weight, std::function<void()> action = {})
{
    // Every flow button is blue; only the title, weight and action vary.
    return { std::move(title), KDPopupColor::blue, weight, std::move(action) };
}

void showFlowPopup(UIViewController& screen, std::string title, std::string description,
    std::vector<KDPopupButtonModel> buttons, bool animated = true)
{
    const KDPopupDataModel data { std::move(title), std::move(description), std::move(buttons),
        KDBackgroundStyle::light };
    showPopupView(screen, data, false, animated);
}

// The same item again, counted as already tried once more at its current address.
SaveRun retryOfItem(SaveRun run)
{
    // With retried set, the next otherError skips the plain retry. Clearing onSecondary lets that
    // failure switch to the second address, while the list is kept as it is, so an item already
    // moved stays on its second address.
    run.retried = true;
    run.onSecondary = false;
    return run;
}

void showPermissionPopup(UIViewController& screen)
{
    showFlowPopup(screen, "Permission required",
        "Permission is required to save a photo or video. Please go to settings and select 'Add Photos Only' from "
        "Photos permissions.",
        { button("Go to Settings", KDPopupWeight::bold, openAppSettings), button("Cancel", KDPopupWeight::thin) });
}

bool holdsItem(const SaveRun& run)
{
    // Rejects a negative index and one at or past the end; an empty list never holds an item.
    return run.index >= 0 && static_cast<std::size_t>(run.index) < run.contents.size();
}
} // namespace

std::string savePositionPrefix(const SaveRun& run)
{
    // A single-item run gets no prefix; for index 1 of 3 the prefix is "2/3 - ".
    if (run.contents.size() < 2)
        return "";
    return std::to_string(run.index + 1) + "/" + std::to_string(run.contents.size()) + " - ";
}

void saveContents(UIViewController& screen, std::vector<SavedContent> contents, int index, const std::string& postUrl,
    bool retried, bool offerMail, bool onSecondary)
{
    saveContents(screen, SaveRun { std::move(contents), index, postUrl, retried, offerMail, onSecondary });
}

void saveContents(UIViewController& screen, const SaveRun& run)
{
    // Whatever popup is showing, such as the last progress or error popup, is cleared first, even
    // when nothing is saved next.
    removePopupOverlay(screen);
    // Nothing to save: a run without an item at its position would otherwise index past the list.
    if (!holdsItem(run))
        return;
    // An undecided user is asked by the library during the save; only a refusal already given stops here.
    if (platform::PHPhotoLibrary::authorizationStatusForAccessLevel(platform::PHAccessLevel::addOnly)
        == platform::PHAuthorizationStatus::denied) {
        showPermissionPopup(screen);
        return;
    }
    showDownloadProgress(screen, run);
}

void showDownloadProgress(UIViewController& screen, const SaveRun& run)
{
    // The progress popup starts at zero percent with no buttons and no animation; DownloadHelper
    // then rewrites its description as progress reports arrive.
    showFlowPopup(screen, "Downloading", savePositionPrefix(run) + DownloadHelper::percentText(0), {}, false);
    downloadContent(screen, run);
}

void downloadContent(UIViewController& screen, const SaveRun& run)
{
    // The device must not lock its screen while the item downloads.
    platform::UIApplication::shared().setIdleTimerDisabled(true);
    // run.index must lie inside run.contents; saveContents checks this before reaching here.
    const SavedContent& item = run.contents[static_cast<std::size_t>(run.index)];
    // The completion holds the screen weakly and the run by value, so the run outlives the
    // download even if the screen goes away.
    DownloadHelper::shared().download(item.url, item.isHD, item.isVideo, screen.sharedAs<UIViewController>(),
        savePositionPrefix(run), [weak = screen.weakAs<UIViewController>(), run](DownloadStatus status) {
            if (auto alive = weak.lock()) {
                handleDownloadStatus(*alive, status, run);
                return;
            }
            // The screen has gone: nobody is left to tell, but the device may lock again.
            platform::UIApplication::shared().setIdleTimerDisabled(false);
        });
}

void handleDownloadStatus(UIViewController& screen, DownloadStatus status, const SaveRun& run)
{
    removeLoadingOverlay(screen);
    // The idle timer is re-enabled for every outcome before any popup is chosen.
    platform::UIApplication::shared().setIdleTimerDisabled(false);
    // The handling is posted again to the main queue and is dropped if the screen has gone by the
    // time it runs.
    platform::DispatchQueue::main().async(onScreen(screen, [status, run](UIViewController& screen) {
        switch (status) {
        case DownloadStatus::success:
            handleSaveSuccess(screen, run);
            break;
        case DownloadStatus::permissionError:
            showPermissionRequired(screen);
            break;
        case DownloadStatus::connectionError:
            showSaveConnectionError(screen, run);
            break;
        case DownloadStatus::storageError:
            showNotEnoughSpace(screen, run);
            break;
        case DownloadStatus::otherError:
            handleDownloadFailure(screen, run);
            break;
        }
    }));
}

void handleSaveSuccess(UIViewController& screen, const SaveRun& run)
{
    // Every item but the last moves on. With three items, success at index 0 starts index 1, and
    // only success at index 2 shows "Completed".
    if (static_cast<std::size_t>(run.index) + 1 != run.contents.size()) {
        // The next item starts afresh: no flag of this one carries over.
        saveContents(screen, SaveRun { run.contents, run.index + 1, run.postUrl, false, false, false });
        return;
    }
    removePopupOverlay(screen);
    std::string description = "All posts are saved!";
    // A single item names its kind; longer lists get the general message.
    if (run.contents.size() == 1)
        description = std::string(run.contents.front().isVideo ? "Video" : "Photo") + " is saved!";
    showFlowPopup(screen, "Completed", description,
        { button(platform::Bundle::main().localizedString("OK"), KDPopupWeight::bold, afterSaveCompleted) });
}

void afterSaveCompleted()
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // Each tap on OK after a completed save adds one to "userCount".
    const auto count = defaults.integer("userCount");
    defaults.set("userCount", count + 1);
    std::cout << count << std::endl;
    // "review" is written the first time through, so the review prompt is requested only when the
    // key is still unset.
    if (defaults.string("review"))
        return;
    defaults.set("review", "ok");
    platform::SKStoreReviewController::requestReview();
}

void handleDownloadFailure(UIViewController& screen, const SaveRun& run)
{
    // On the first failure at an address, the same run goes again with retried set, so the next
    // failure moves on.
    if (!run.retried) {
        SaveRun again = run;
        again.retried = true;
        saveContents(screen, again);
        return;
    }
    if (!run.onSecondary) {
        // Only the failing item changes: it moves to its second address, without the HD remux.
        SaveRun fallback = run;
        const SavedContent& item = run.contents[static_cast<std::size_t>(run.index)];
        // secondaryUrl fills both of the item's addresses, so any later switch to "the second
        // address" keeps it there.
        fallback.contents[static_cast<std::size_t>(run.index)]
            = SavedContent { item.secondaryUrl, item.secondaryUrl, item.isVideo, false };
        // retried is cleared so the second address also gets one plain retry. That makes four
        // attempts per item, two on each address, before the error popup appears.
        fallback.retried = false;
        fallback.onSecondary = true;
        saveContents(screen, fallback);
        return;
    }
    removePopupOverlay(screen);
    showDownloadError(screen, run);
}

void showDownloadError(UIViewController& screen, const SaveRun& run)
{
    std::vector<KDPopupButtonModel> buttons;
    buttons.push_back(button("Try Again", KDPopupWeight::bold, onScreen(screen, [run](UIViewController& screen) {
        // Four more attempts, and the next "Download Error" offers the mail.
        saveContents(screen, SaveRun { run.contents, run.index, run.postUrl, false, true, false });
    })));
    // In this file only the Try Again above sets offerMail, and the retries and the fallback copy
    // it on.
    if (run.offerMail) {
        buttons.push_back(button("Send Mail", KDPopupWeight::thin,
            onScreen(screen, [postUrl = run.postUrl](UIViewController& screen) { sendFeedback(screen, 0, postUrl); })));
    }
    buttons.push_back(button("OK", KDPopupWeight::thin));
    showFlowPopup(screen, "Download Error", "An error occurred during download.", std::move(buttons));
}

void showSaveConnectionError(UIViewController& screen, const SaveRun& run)
{
    removePopupOverlay(screen);
    // Try Again resumes the same item with retried set, so a further otherError goes straight to
    // the second address.
    showFlowPopup(screen, "Connection Error", "Please check your internet connection.",
        { button("Try Again", KDPopupWeight::bold,
              onScreen(screen, [run](UIViewController& screen) { saveContents(screen, retryOfItem(run)); })),
            button("Cancel", KDPopupWeight::thin) });
}

void showNotEnoughSpace(UIViewController& screen, const SaveRun& run)
{
    removePopupOverlay(screen);
    // Try Again follows the same retry rule as the connection error.
    showFlowPopup(screen, "Not Enough Space", "No space left on device.",
        { button("Try Again", KDPopupWeight::bold,
              onScreen(screen, [run](UIViewController& screen) { saveContents(screen, retryOfItem(run)); })),
            button("Cancel", KDPopupWeight::thin) });
}

void showPermissionRequired(UIViewController& screen)
{
    removePopupOverlay(screen);
    showPermissionPopup(screen);
}

void openAppSettings()
{
    const auto url = platform::URL::fromString(platform::UIApplicationOpenSettingsURLString);
    // If the settings address cannot be parsed or the application cannot open it, the tap has no
    // effect.
    if (!url)
        return;
    auto& application = platform::UIApplication::shared();
    if (application.canOpenURL(*url))
        application.openURL(*url, {}, {});
}
