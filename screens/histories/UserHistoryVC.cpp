#include "screens/histories/UserHistoryVC.h"

#include "backend/Reachability.h"
#include "data/LocalStorage.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UINavigationController.h"
#include "screens/collections/CollectionTBC.h"
#include "screens/find/HomeRouter.h"
#include "screens/histories/HistoryRows.h"
#include "uikit/PopupPresentation.h"

QV_REGISTER_CLASS(UserHistoryVC, BaseVC)
{
    c.outlet("lblTitle", &UserHistoryVC::lblTitle)
        .outlet("tableView", &UserHistoryVC::tableView)
        .outlet("emptyView", &UserHistoryVC::emptyView)
        .outlet("lblEmptyText", &UserHistoryVC::lblEmptyText)
        .action("btnBackAct:", &UserHistoryVC::btnBackAct);
}

using platform::IndexPath;
using platform::UITableView;

namespace {
constexpr double rowHeight = 80;
}

void UserHistoryVC::viewDidLoad() { BaseVC::viewDidLoad(); }

void UserHistoryVC::viewWillAppear(bool animated)
{
    BaseVC::viewWillAppear(animated);
    reloadUserHistory();
    applyUserHistoryTexts();
    // Also closes a swipe left open when the screen was left.
    if (auto table = tableView.lock())
        table->setEditing(false, true);
}

void UserHistoryVC::applyUserHistoryTexts()
{
    if (auto label = lblTitle.lock())
        label->setText("User History");
    if (auto label = lblEmptyText.lock())
        label->setText("You haven't searched for a username yet!");
}

void UserHistoryVC::reloadUserHistory()
{
    history = loadUserHistory().value_or(std::vector<UserHistoryModel> {});
    auto table = tableView.lock();
    if (table)
        table->reloadData();
    showListOrEmptyView(table.get(), emptyView.lock().get(), history.empty());
}

void UserHistoryVC::btnBackAct()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

// Table ---------------------------------------------------------------------------------------------------

std::size_t UserHistoryVC::tableViewNumberOfRowsInSection(UITableView&, std::size_t) { return history.size(); }

std::shared_ptr<platform::UITableViewCell> UserHistoryVC::tableViewCellForRowAtIndexPath(
    UITableView& table, const IndexPath& indexPath)
{
    return configureUserHistoryCell(table, indexPath);
}

std::optional<double> UserHistoryVC::tableViewHeightForRowAtIndexPath(UITableView&, const IndexPath&)
{
    return rowHeight;
}

void UserHistoryVC::tableViewDidSelectRowAtIndexPath(UITableView& table, const IndexPath& indexPath)
{
    reopenUserHistoryEntry(table, indexPath);
}

bool UserHistoryVC::tableViewCanEditRowAtIndexPath(UITableView&, const IndexPath&) { return true; }

std::shared_ptr<platform::UISwipeActionsConfiguration>
UserHistoryVC::tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(UITableView&, const IndexPath& indexPath)
{
    return makeDeleteSwipeAction(indexPath);
}

std::shared_ptr<platform::UITableViewCell> UserHistoryVC::configureUserHistoryCell(
    UITableView& table, const IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell("cell", indexPath);
    auto row = std::dynamic_pointer_cast<CollectionTBC>(cell);
    if (row && indexPath.row < history.size()) {
        const auto& entry = history[indexPath.row];
        // The username as stored, without a prefix.
        fillHistoryRow(*row, entry.username, entry.name, entry.profilePicB64);
    }
    return cell;
}

// Reopening -----------------------------------------------------------------------------------------------

void UserHistoryVC::reopenUserHistoryEntry(UITableView& table, const IndexPath& indexPath)
{
    table.deselectRow(indexPath, true);
    if (indexPath.row >= history.size())
        return;
    const std::string username = history[indexPath.row].username;
    requestHomeWhenConnected(*this, username);
}

// Deleting ------------------------------------------------------------------------------------------------

std::shared_ptr<platform::UISwipeActionsConfiguration> UserHistoryVC::makeDeleteSwipeAction(const IndexPath& indexPath)
{
    std::weak_ptr<UserHistoryVC> weakSelf = sharedAs<UserHistoryVC>();
    return historyDeleteSwipe([weakSelf, indexPath] {
        if (auto self = weakSelf.lock())
            self->confirmDeleteUserHistoryEntry(indexPath);
    });
}

void UserHistoryVC::confirmDeleteUserHistoryEntry(const IndexPath& indexPath)
{
    if (indexPath.row >= history.size())
        return;
    // The entry is named by its username now, as the row shows it; the list may change before the answer.
    const std::string username = history[indexPath.row].username;
    std::weak_ptr<UserHistoryVC> weakSelf = sharedAs<UserHistoryVC>();
    // Here the question is the title and there is no description.
    auto deleteEntry = [weakSelf, indexPath, username] {
        if (auto self = weakSelf.lock())
            self->deleteUserHistoryEntry(indexPath, username);
    };
    showPopup(*this, historyDeleteQuestion("Are you sure you want to delete?", "", std::move(deleteEntry)), false);
}

void UserHistoryVC::deleteUserHistoryEntry(const IndexPath& indexPath, const std::string& username)
{
    // Another screen may have written the history since this one read it (a profile whose picture arrived
    // late moves its user to the head): the one change is made to the stored list as it is now.
    auto stored = loadUserHistory();
    const auto removal = removeChosenEntry(stored, history, indexPath.row, username, &UserHistoryModel::username);
    if (removal != StoredRemoval::notFound)
        saveUserHistory(std::move(*stored));
    auto table = tableView.lock();
    if (removal == StoredRemoval::sameRow) {
        // The rows were the stored list: the screen's copy loses the same row, and the table animates it.
        history.erase(history.begin() + static_cast<std::ptrdiff_t>(indexPath.row));
        if (table)
            table->deleteRows({ indexPath }, UITableView::RowAnimation::automatic);
    } else {
        reloadUserHistory();
    }
    if (history.empty()) {
        reloadUserHistory();
        if (table)
            table->setEditing(false, true);
    }
}
