#pragma once

#include "app/BaseVC.h"
#include "data/UserHistoryModel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"

#include <memory>
#include <string>
#include <vector>

// The searched-users history: the profiles opened, newest first, pushed from the find screen. A tap opens the
// profile again through the router; a swipe deletes an entry after a confirmation. The list is read again on
// every appearance, so a profile reopened from here shows first when the person comes back.
class UserHistoryVC : public BaseVC, public platform::UITableViewDataSource, public platform::UITableViewDelegate {
public:
    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UITableView> tableView;
    std::weak_ptr<platform::UIView> emptyView;
    std::weak_ptr<platform::UILabel> lblEmptyText;
    // The stored history as last loaded; row i shows element i.
    std::vector<UserHistoryModel> history;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    virtual void applyUserHistoryTexts();
    virtual void reloadUserHistory();

    void btnBackAct();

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
    std::shared_ptr<platform::UITableViewCell> configureUserHistoryCell(
        platform::UITableView& table, const platform::IndexPath& indexPath);
    void reopenUserHistoryEntry(platform::UITableView& table, const platform::IndexPath& indexPath);
    std::shared_ptr<platform::UISwipeActionsConfiguration> makeDeleteSwipeAction(const platform::IndexPath& indexPath);
    void confirmDeleteUserHistoryEntry(const platform::IndexPath& indexPath);
    void deleteUserHistoryEntry(const platform::IndexPath& indexPath, const std::string& username);
};
