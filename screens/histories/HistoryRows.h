#pragma once

#include "platform/ui/UIContextualAction.h"
#include "platform/ui/UIImage.h"
#include "uikit/KDPopupDataModel.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// How a delete went that was asked for on a list read earlier: another screen may have written the list
// meanwhile, so the entry is looked for in the stored list as it is now, by its key.
enum class StoredRemoval {
    notFound, // unreadable, or the entry is gone: nothing to store
    sameRow, // the screen's rows were the stored list and the entry sat on the row the person chose
    elsewhere, // removed, but the screen's rows are out of date: reload them
};

// Removes the chosen entry from `stored`: the one on the chosen row when it carries the key (two entries may
// share a key in an old list), else the first that does.
template <class Entry, class Key, class Projection>
StoredRemoval removeChosenEntry(std::optional<std::vector<Entry>>& stored, const std::vector<Entry>& shown,
    std::size_t row, const Key& key, Projection keyOf)
{
    if (!stored)
        return StoredRemoval::notFound;
    const bool rowsAreCurrent = *stored == shown;
    auto chosen = row < stored->size() && std::invoke(keyOf, (*stored)[row]) == key
        ? stored->begin() + static_cast<std::ptrdiff_t>(row)
        : std::ranges::find(*stored, key, keyOf);
    if (chosen == stored->end())
        return StoredRemoval::notFound;
    const bool onTheRow = chosen - stored->begin() == static_cast<std::ptrdiff_t>(row);
    stored->erase(chosen);
    return rowsAreCurrent && onTheRow ? StoredRemoval::sameRow : StoredRemoval::elsewhere;
}
