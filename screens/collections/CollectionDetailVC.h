#pragma once

#include "app/BaseVC.h"
#include "data/CollectionModel.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One bookmark collection as a grid of its posts, with rename and delete. A post opens a sheet: download
// it (full mode), open it on the service, or remove it from the collection.
class CollectionDetailVC : public BaseVC,
                           public platform::UICollectionViewDataSource,
                           public platform::UICollectionViewDelegateFlowLayout {
public:
    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UICollectionView> collectionView;
    std::weak_ptr<platform::UIView> emptyView;
    std::weak_ptr<platform::UILabel> lblEmptyText;
    // The whole stored list as last loaded.
    std::vector<CollectionModel> collections;
    // The shown collection's place in `collections`; set by the opener before the push.
    int collectionIndex = 0;

    void viewWillAppear(bool animated) override;
    virtual void applyCollectionTexts();
    virtual void reloadCollection();
    virtual void confirmDeleteCollection();
    virtual void showRenameCollectionAlert();

    std::size_t collectionViewNumberOfItemsInSection(platform::UICollectionView& view, std::size_t section) override;
    std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        platform::UICollectionView& view, const platform::IndexPath& indexPath) override;
    std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(platform::UICollectionView& view,
        platform::UICollectionViewFlowLayout& layout, const platform::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(
        platform::UICollectionView& view, const platform::IndexPath& indexPath) override;

    void btnDetailsAct();
    void btnBackAct();
    void alertTextFieldDidChangeWithField(platform::UITextField* field);

private:
    // The shown collection; null when the stored list no longer holds it.
    const CollectionModel* shownCollection() const;
    // Where the shown collection is in the stored list as it is now (another screen may have written it).
    std::optional<std::size_t> storedPositionOfShownCollection(const std::vector<CollectionModel>& stored) const;
    void showItemOptions(const platform::IndexPath& indexPath);
    void downloadItem(const std::string& link);
    void openItemLink(const std::string& link);
    void deleteItem(const platform::IndexPath& indexPath, const std::string& url);
    void showCollectionOptions();
    void renameCollection(platform::UIAlertController& alert);
    void deleteCollection();
    void afterThisTurn(std::function<void(CollectionDetailVC&)> step);
};
