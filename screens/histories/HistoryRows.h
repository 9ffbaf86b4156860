#pragma once

#include "platform/ui/UIContextualAction.h"
#include "platform/ui/UIImage.h"
#include "uikit/KDPopupDataModel.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class UITableView;
class UIView;
}
class CollectionTBC;

// What the saved-posts history and the searched-users history share about their rows and their list.

// Fills a row: two lines and the picture decoded from its stored base64 JPEG text. Only rows on show are
// filled, so a long history decodes only the pictures a person can see. A text that is no picture gives the
// "history-placeholder" image, never the picture the reused cell showed before.
void fillHistoryRow(
    CollectionTBC& cell, const std::string& title, const std::string& description, std::string_view pictureBase64);
std::shared_ptr<platform::UIImage> historyRowPicture(std::string_view pictureBase64);

// The one trailing swipe action of a history row: red, untitled, with the "history-trash" image. It only
// asks (`confirmDelete`) and reports itself performed at once; the popup's answer decides the rest.
std::shared_ptr<platform::UISwipeActionsConfiguration> historyDeleteSwipe(std::function<void()> confirmDelete);

// The question a history asks before it deletes a row: "Delete" (red, bold) runs `deleteEntry`, "Cancel"
// (blue, thin) does nothing.
KDPopupDataModel historyDeleteQuestion(std::string title, std::string description, std::function<void()> deleteEntry);

// The list or the empty view, never both: the empty view shows exactly when the list is empty.
void showListOrEmptyView(platform::UITableView* tableView, platform::UIView* emptyView, bool listIsEmpty);
