#pragma once

#include "app/BaseVC.h"
#include "data/HistoryModel.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"

#include <memory>
#include <string>
#include <vector>

// The root screen of the third tab: the saved-posts history, newest first. A tap reopens the post (through the
// router in full mode, through the post request and the bookmark offer in bookmark-only mode); a swipe deletes
// an entry after a confirmation. The list is read again on every appearance.
class HistoryVC : public BaseVC, public platform::UITableViewDataSource, public platform::UITableViewDelegate {
public:
    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UITableView> tableView;
    std::weak_ptr<platform::UIView> emptyView;
    std::weak_ptr<platform::UILabel> lblEmptyText;
    // The stored history as last loaded; row i shows element i.
    std::vector<HistoryModel> history;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    virtual void reloadHistory();

    std::size_t tableViewNumberOfRowsInSection(platform::UITableView& table, std::size_t section) override;
    std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
        platform::UITableView& table, const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(
        platform::UITableView& table, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::UITableView& table, const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::UISwipeActionsConfiguration> tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(
        platform::UITableView& table, const platform::IndexPath& indexPath) override;

private:
    std::shared_ptr<platform::UITableViewCell> configureHistoryCell(
        platform::UITableView& table, const platform::IndexPath& indexPath);
    void reopenHistoryEntry(platform::UITableView& table, const platform::IndexPath& indexPath);
    void reopenInBookmarkMode(const std::string& postURL);
    void reopenInFullMode(const std::string& postURL);
    std::shared_ptr<platform::UISwipeActionsConfiguration> makeDeleteSwipeAction(const platform::IndexPath& indexPath);
    void confirmDeleteHistoryEntry(const platform::IndexPath& indexPath);
    void deleteHistoryEntry(const platform::IndexPath& indexPath, const std::string& id);
};
