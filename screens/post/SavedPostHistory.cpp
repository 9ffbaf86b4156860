/*
 * Turns pictures into stored text and files a post being saved in the saved-posts history: the
 * stored list is read, entries with the same id are dropped, the new entry goes first, and the
 * list is written back.
 */
#include "screens/post/SavedPostHistory.h"

#include "data/LocalStorage.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/UUID.h"
#include "platform/ui/UIImage.h"
#include "uikit/TodayDateString.h"

#include <algorithm>

std::string storedPictureText(const std::shared_ptr<platform::UIImage>& picture)
{
    if (!picture)
        return "";
    auto jpeg = picture->jpegData(0.3);
    return jpeg ? platform::base64Encode(*jpeg) : "";
}

void recordSavedPost(const std::optional<std::string>& postId, const std::optional<std::string>& username,
    const std::shared_ptr<platform::UIImage>& thumbnail, const std::string& postUrl)
{
    const std::string id = postId ? *postId : platform::UUID().uuidString();
    // When no history can be loaded, the new entry starts an empty list.
    auto history = loadHistory().value_or(std::vector<HistoryModel> {});
    // Removing before inserting keeps one entry per id; a fresh UUID matches nothing, so the list
    // grows by one.
    std::erase_if(history, [&](const HistoryModel& entry) { return entry.id == id; });
    history.insert(history.begin(),
        HistoryModel { id, username.value_or("tiktok"), todayDateString(), postUrl, storedPictureText(thumbnail) });
    saveHistory(std::move(history));
}
