#pragma once

#include "saving/DownloadStatus.h"
#include "saving/SaveRun.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class UIViewController;
}

// The save flow: saves a list of items into the photo library one after the other on the calling screen,
// which shows every popup of the run. It checks the photo permission first, retries a failing item and
// falls back to its second address, offers the feedback mail when an item cannot be saved at all, and
// counts confirmed runs. Everything runs on the main thread.

// The entry point, and the step every retry and every next item goes through again. Callers start a run
// with index 0 and the three flags false.
void saveContents(platform::UIViewController& screen, std::vector<SavedContent> contents, int index,
    const std::string& postUrl, bool retried, bool offerMail, bool onSecondary);
void saveContents(platform::UIViewController& screen, const SaveRun& run);

void showDownloadProgress(platform::UIViewController& screen, const SaveRun& run);
void downloadContent(platform::UIViewController& screen, const SaveRun& run);
void handleDownloadStatus(platform::UIViewController& screen, DownloadStatus status, const SaveRun& run);
void handleSaveSuccess(platform::UIViewController& screen, const SaveRun& run);
void handleDownloadFailure(platform::UIViewController& screen, const SaveRun& run);
void showDownloadError(platform::UIViewController& screen, const SaveRun& run);
void showPermissionRequired(platform::UIViewController& screen);
void showSaveConnectionError(platform::UIViewController& screen, const SaveRun& run);
void showNotEnoughSpace(platform::UIViewController& screen, const SaveRun& run);
// The "OK" of the "Completed" popup: counts the run and asks once for a rating.
void afterSaveCompleted();
// Opens the app's page in the system settings, when some program can.
void openAppSettings();

// "2/5 - " for the second of five items, nothing for a run of one.
std::string savePositionPrefix(const SaveRun& run);
