#pragma once

#include "data/CollectionModel.h"
#include "data/VideoModel.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"

#include <memory>
#include <vector>

// The collection picker, presented modally: the stored collections, a new one, and a tap that adds the post
// in `video` to a collection.
class SelectCollectionVC : public platform::UIViewController,
                           public platform::UITableViewDataSource,
                           public platform::UITableViewDelegate {
public:
    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UITableView> tableView;
    std::weak_ptr<platform::UIView> emptyView;
    std::weak_ptr<platform::UILabel> lblEmptyText;
    // The stored list as last loaded.
    std::vector<CollectionModel> collections;
    // The post to add; set by the presenting screen.
    VideoModel video;

    // Made from the screen's storyboard, given the post, and presented modally over the screen. The post's
    // picture text is written to the console as it is handed over.
    static void presentOver(platform::UIViewController& from, VideoModel video);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    virtual void reloadCollections();

    std::size_t tableViewNumberOfRowsInSection(platform::UITableView& table, std::size_t section) override;
    std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
        platform::UITableView& table, const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(
        platform::UITableView& table, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::IndexPath& indexPath) override;

    void btnAddCollectionAct();
    void alertTextFieldDidChangeWithField(platform::UITextField* field);

private:
    void showCreateCollectionAlert();
    void createCollection(platform::UIAlertController& alert);
    void addPostToCollection(const platform::IndexPath& indexPath);
};
