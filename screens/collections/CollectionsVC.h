#pragma once

#include "app/BaseVC.h"
#include "data/CollectionModel.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"

#include <memory>
#include <vector>

// The root screen of one tab: the collections tab. It lists the stored collections, creates new ones and
// opens one in its detail. Its scene is in the main storyboard.
class CollectionsVC : public BaseVC, public platform::UITableViewDataSource, public platform::UITableViewDelegate {
public:
    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UITableView> tableView;
    std::weak_ptr<platform::UIView> emptyView;
    std::weak_ptr<platform::UILabel> lblEmptyText;
    // The stored list as last loaded.
    std::vector<CollectionModel> collections;

    void viewWillAppear(bool animated) override;
    virtual void reloadCollections();

    std::size_t tableViewNumberOfRowsInSection(platform::UITableView& table, std::size_t section) override;
    std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
        platform::UITableView& table, const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(
        platform::UITableView& table, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::IndexPath& indexPath) override;

    void btnAddAct();
    void alertTextFieldDidChangeWithField(platform::UITextField* field);

private:
    void showCreateCollectionAlert();
    void createCollection(platform::UIAlertController& alert);
    void openCollection(const platform::IndexPath& indexPath);
};
