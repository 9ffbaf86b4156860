#include "screens/histories/HistoryVC.h"

#include "backend/NetworkUtil.h"
#include "backend/Reachability.h"
#include "data/LocalStorage.h"
#include "data/StatusBase.h"
#include "platform/ui/ClassRegistry.h"
#include "screens/collections/CollectionTBC.h"
#include "screens/find/HomeRouter.h"
#include "screens/find/PostDetailRoad.h"
#include "screens/histories/HistoryRows.h"
#include "uikit/LoadingOverlay.h"
#include "uikit/PopupPresentation.h"

QV_REGISTER_CLASS(HistoryVC, BaseVC)
{
    c.outlet("lblTitle", &HistoryVC::lblTitle)
        .outlet("tableView", &HistoryVC::tableView)
        .outlet("emptyView", &HistoryVC::emptyView)
        .outlet("lblEmptyText", &HistoryVC::lblEmptyText);
}

using platform::IndexPath;
using platform::UITableView;

namespace {
constexpr double rowHeight = 80;
}

void HistoryVC::viewDidLoad() { BaseVC::viewDidLoad(); }

void HistoryVC::viewWillAppear(bool animated)
{
    BaseVC::viewWillAppear(animated);
    reloadHistory();
    if (auto label = lblTitle.lock())
        label->setText("History");
    if (auto label = lblEmptyText.lock())
        label->setText("You haven't saved yet!");
    // Also closes a swipe left open when the tab was left.
    if (auto table = tableView.lock())
        table->setEditing(false, true);
}

void HistoryVC::reloadHistory()
{
    history = loadHistory().value_or(std::vector<HistoryModel> {});
    auto table = tableView.lock();
    if (table)
        table->reloadData();
    showListOrEmptyView(table.get(), emptyView.lock().get(), history.empty());
}

// Table ---------------------------------------------------------------------------------------------------

std::size_t HistoryVC::tableViewNumberOfRowsInSection(UITableView&, std::size_t) { return history.size(); }

std::shared_ptr<platform::UITableViewCell> HistoryVC::tableViewCellForRowAtIndexPath(
    UITableView& table, const IndexPath& indexPath)
{
    return configureHistoryCell(table, indexPath);
}

std::optional<double> HistoryVC::tableViewHeightForRowAtIndexPath(UITableView&, const IndexPath&) { return rowHeight; }

void HistoryVC::tableViewDidSelectRowAtIndexPath(UITableView& table, const IndexPath& indexPath)
{
    reopenHistoryEntry(table, indexPath);
}

bool HistoryVC::tableViewCanEditRowAtIndexPath(UITableView&, const IndexPath&) { return true; }

std::shared_ptr<platform::UISwipeActionsConfiguration>
HistoryVC::tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(UITableView&, const IndexPath& indexPath)
{
    return makeDeleteSwipeAction(indexPath);
}

std::shared_ptr<platform::UITableViewCell> HistoryVC::configureHistoryCell(
    UITableView& table, const IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell("cell", indexPath);
    auto row = std::dynamic_pointer_cast<CollectionTBC>(cell);
    if (row && indexPath.row < history.size()) {
        const auto& entry = history[indexPath.row];
        fillHistoryRow(*row, entry.username, entry.date, entry.imgB64);
    }
    return cell;
}

// Reopening -----------------------------------------------------------------------------------------------

void HistoryVC::reopenHistoryEntry(UITableView& table, const IndexPath& indexPath)
{
    table.deselectRow(indexPath, true);
    if (indexPath.row >= history.size())
        return;
    const std::string postURL = history[indexPath.row].postURL;
    // The mode is read at the moment of the tap.
    if (appStatus.isFullMode())
        reopenInFullMode(postURL);
    else
        reopenInBookmarkMode(postURL);
}

void HistoryVC::reopenInBookmarkMode(const std::string& postURL)
{
    // No connection test here: a failed post request ends in the find screen's "No Result" popup.
    showLoadingOverlay(*view());
    NetworkUtil::requestPostDetail(postURL, postDetailCompletion(*this, postURL));
}

void HistoryVC::reopenInFullMode(const std::string& postURL) { requestHomeWhenConnected(*this, postURL); }

// Deleting ------------------------------------------------------------------------------------------------

std::shared_ptr<platform::UISwipeActionsConfiguration> HistoryVC::makeDeleteSwipeAction(const IndexPath& indexPath)
{
    std::weak_ptr<HistoryVC> weakSelf = sharedAs<HistoryVC>();
    return historyDeleteSwipe([weakSelf, indexPath] {
        if (auto self = weakSelf.lock())
            self->confirmDeleteHistoryEntry(indexPath);
    });
}

void HistoryVC::confirmDeleteHistoryEntry(const IndexPath& indexPath)
{
    if (indexPath.row >= history.size())
        return;
    // The entry is named by its post id now, as the row shows it; the list may change before the answer.
    const std::string id = history[indexPath.row].id;
    std::weak_ptr<HistoryVC> weakSelf = sharedAs<HistoryVC>();
    auto deleteEntry = [weakSelf, indexPath, id] {
        if (auto self = weakSelf.lock())
            self->deleteHistoryEntry(indexPath, id);
    };
    showPopup(
        *this, historyDeleteQuestion("Delete", "Are you sure you want to delete?", std::move(deleteEntry)), false);
}

void HistoryVC::deleteHistoryEntry(const IndexPath& indexPath, const std::string& id)
{
    // A save on another tab may have written the history since this screen read it: the one change is made
    // to the stored list as it is now.
    auto stored = loadHistory();
    const auto removal = removeChosenEntry(stored, history, indexPath.row, id, &HistoryModel::id);
    if (removal != StoredRemoval::notFound)
        saveHistory(std::move(*stored));
    auto table = tableView.lock();
    if (removal == StoredRemoval::sameRow) {
        // The rows were the stored list: the screen's copy loses the same row, and the table animates it.
        history.erase(history.begin() + static_cast<std::ptrdiff_t>(indexPath.row));
        if (table)
            table->deleteRows({ indexPath }, UITableView::RowAnimation::automatic);
    } else {
        reloadHistory();
    }
    if (history.empty()) {
        reloadHistory();
        if (table)
            table->setEditing(false, true);
    }
}
