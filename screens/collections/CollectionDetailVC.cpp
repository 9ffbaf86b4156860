/*
 * Shows one stored bookmark collection as a three-column grid of post thumbnails and lets the user
 * download, open or delete a post, and rename or delete the collection. The screen keeps a copy of
 * the stored collection list plus the index of the collection it shows. Each edit instead reads
 * the stored list afresh, finds this collection and the post again, and saves. The copy is then
 * reloaded on a later run-loop turn. Alert and popup actions hold the screen weakly, so an action
 * that fires after the screen has closed does nothing.
 */
#include "screens/collections/CollectionDetailVC.h"

#include "backend/Reachability.h"
#include "data/LocalStorage.h"
#include "data/StatusBase.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/URL.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "screens/collections/CollectionList.h"
#include "screens/collections/CollectionNameAlert.h"
#include "screens/feeds/VideoCVC.h"
#include "screens/find/HomeRouter.h"
#include "uikit/PopupPresentation.h"

using platform::IndexPath;
using platform::UIAlertAction;
using platform::UIAlertController;

// Binds storyboard outlet and action names to their members.
QV_REGISTER_CLASS(CollectionDetailVC, BaseVC)
{
    c.outlet("lblTitle", &CollectionDetailVC::lblTitle)
        .outlet("collectionView", &CollectionDetailVC::collectionView)
        .outlet("emptyView", &CollectionDetailVC::emptyView)
        .outlet("lblEmptyText", &CollectionDetailVC::lblEmptyText)
        .action("btnDetailsAct:", &CollectionDetailVC::btnDetailsAct)
        .action("btnBackAct:", &CollectionDetailVC::btnBackAct);
}

void CollectionDetailVC::viewWillAppear(bool animated)
{
    BaseVC::viewWillAppear(animated);
    // The list is reread on every appearance, so edits made on other screens show when coming back
    // here.
    reloadCollection();
    applyCollectionTexts();
}

const CollectionModel* CollectionDetailVC::shownCollection() const
{
    // Null for an index outside the copy, as when the collection was removed elsewhere; each
    // reader here then treats the screen as empty or unnamed.
    if (collectionIndex < 0 || static_cast<std::size_t>(collectionIndex) >= collections.size())
        return nullptr;
    return &collections[static_cast<std::size_t>(collectionIndex)];
}

void CollectionDetailVC::reloadCollection()
{
    // The copy is replaced before the reload, so the grid's count and cells read the new list.
    collections = CollectionList::storedCollections();
    auto grid = collectionView.lock();
    if (grid)
        grid->reloadData();
    const auto* shown = shownCollection();
    // Exactly one of the empty view and the grid is visible: the grid only when the collection has
    // at least one post.
    const bool hasPosts = shown && !shown->videos.empty();
    if (auto empty = emptyView.lock())
        empty->setHidden(hasPosts);
    if (grid)
        grid->setHidden(!hasPosts);
}

void CollectionDetailVC::applyCollectionTexts()
{
    const auto* shown = shownCollection();
    if (auto label = lblTitle.lock())
        label->setText(shown ? shown->name : std::string());
    if (auto label = lblEmptyText.lock())
        label->setText("You haven't bookmarked yet!");
}

std::size_t CollectionDetailVC::collectionViewNumberOfItemsInSection(platform::UICollectionView&, std::size_t)
{
    const auto* shown = shownCollection();
    return shown ? shown->videos.size() : 0;
}

std::shared_ptr<platform::UICollectionViewCell> CollectionDetailVC::collectionViewCellForItemAtIndexPath(
    platform::UICollectionView& view, const IndexPath& indexPath)
{
    auto cell = view.dequeueReusableCell("cell", indexPath);
    auto item = std::dynamic_pointer_cast<VideoCVC>(cell);
    const auto* shown = shownCollection();
    if (item && shown && indexPath.item() < shown->videos.size()) {
        if (auto imageView = item->imgView.lock()) {
            // Decoded here, for an item on show; a reused cell never keeps another post's picture.
            auto picture = CollectionList::thumbnailImage(shown->videos[indexPath.item()].thumbnail);
            imageView->setImage(picture ? std::move(picture) : CollectionList::placeholderImage());
        }
    }
    // When no cell is dequeued, a blank cell is returned so the grid always receives one.
    return cell ? cell : std::make_shared<platform::UICollectionViewCell>();
}

std::optional<platform::CGSize> CollectionDetailVC::collectionViewLayoutSizeForItemAtIndexPath(
    platform::UICollectionView&, platform::UICollectionViewFlowLayout&, const IndexPath&)
{
    // Three columns across the screen with two gaps of three points; the picture keeps the 125:167 shape of
    // the service's covers.
    const double width = (platform::UIScreen::main().bounds().width() - 6) / 3;
    // On a screen 375 points wide: (375 − 6) / 3 = 123 points wide and 123 / 125 × 167 ≈ 164.3
    // points high.
    return platform::CGSize { width, width / 125 * 167 };
}

void CollectionDetailVC::collectionViewDidSelectItemAtIndexPath(platform::UICollectionView&, const IndexPath& indexPath)
{
    // Tapping a post only opens its action sheet; nothing is opened directly.
    showItemOptions(indexPath);
}

void CollectionDetailVC::btnDetailsAct() { showCollectionOptions(); }

void CollectionDetailVC::btnBackAct()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void CollectionDetailVC::alertTextFieldDidChangeWithField(platform::UITextField*)
{
    // Called as the name field changes; the name alert helper updates the alert's action from it.
    CollectionNameAlert::updateNameAction(*this);
}

void CollectionDetailVC::showItemOptions(const IndexPath& indexPath)
{
    const auto* shown = shownCollection();
    if (!shown || indexPath.item() >= shown->videos.size())
        return;
    // The link is copied now, so the chosen action still targets this post even if the copy is
    // reloaded while the sheet is open.
    const std::string link = shown->videos[indexPath.item()].url;
    auto weak = weakAs<CollectionDetailVC>();
    // Wraps each step so it runs only if the screen still exists when the action is tapped.
    auto onScreen = [weak](std::function<void(CollectionDetailVC&)> step) {
        return [weak, step = std::move(step)](const std::shared_ptr<UIAlertAction>&) {
            if (auto screen = weak.lock())
                step(*screen);
        };
    };
    auto sheet = UIAlertController::make(std::nullopt, std::nullopt, UIAlertController::Style::actionSheet);
    sheet->addAction(UIAlertAction::make("Cancel", UIAlertAction::Style::cancel));
    // Download is listed only in full mode; Open and Delete are always listed.
    if (appStatus.isFullMode())
        sheet->addAction(UIAlertAction::make("Download", UIAlertAction::Style::defaultStyle,
            onScreen([link](CollectionDetailVC& screen) { screen.downloadItem(link); })));
    sheet->addAction(UIAlertAction::make("Open on TikTok", UIAlertAction::Style::defaultStyle,
        onScreen([link](CollectionDetailVC& screen) { screen.openItemLink(link); })));
    sheet->addAction(UIAlertAction::make("Delete", UIAlertAction::Style::destructive,
        onScreen([indexPath, link](CollectionDetailVC& screen) { screen.deleteItem(indexPath, link); })));
    present(sheet, true);
}

void CollectionDetailVC::downloadItem(const std::string& link)
{
    // When connected, the link goes straight to the home request; otherwise a connection error
    // popup offers a retry that requests it again.
    if (Reachability::isConnectedToNetwork()) {
        requestHome(*this, link);
        return;
    }
    auto retry = [weak = weakAs<CollectionDetailVC>(), link] {
        if (auto screen = weak.lock())
            requestHome(*screen, link);
    };
    showPopup(*this, connectionErrorPopup(*this, std::move(retry)), false);
}

void CollectionDetailVC::openItemLink(const std::string& link)
{
    // A link that does not parse as a URL opens nothing.
    if (auto url = platform::URL::fromString(link))
        platform::UIApplication::shared().openURL(*url);
}

void CollectionDetailVC::deleteItem(const IndexPath& indexPath, const std::string& url)
{
    // The post is removed from the stored list as it is now, found by its link: a post bookmarked from
    // another tab since this screen read the list stays.
    if (auto stored = loadCollections()) {
        if (auto position = storedPositionOfShownCollection(*stored)) {
            auto& videos = (*stored)[*position].videos;
            // findPost gets both the grid position and the link; when the post can no longer be
            // found, nothing is saved.
            if (auto post = CollectionList::findPost(videos, indexPath.item(), url)) {
                videos.erase(videos.begin() + static_cast<std::ptrdiff_t>(*post));
                saveCollections(std::move(*stored));
            }
        }
    }
    // The reload runs even when nothing was removed, so the grid matches the stored list after any
    // delete.
    afterThisTurn([](CollectionDetailVC& screen) { screen.reloadCollection(); });
}

std::optional<std::size_t> CollectionDetailVC::storedPositionOfShownCollection(
    const std::vector<CollectionModel>& stored) const
{
    const auto* shown = shownCollection();
    if (!shown)
        return std::nullopt;
    // Null without a shown collection, so each edit below then leaves storage unchanged.
    return CollectionList::findCollection(stored, static_cast<std::size_t>(collectionIndex), shown->name);
}

void CollectionDetailVC::showCollectionOptions()
{
    auto weak = weakAs<CollectionDetailVC>();
    auto sheet = UIAlertController::make(std::nullopt, std::nullopt, UIAlertController::Style::actionSheet);
    sheet->addAction(UIAlertAction::make(
        "Rename", UIAlertAction::Style::defaultStyle, [weak](const std::shared_ptr<UIAlertAction>&) {
            if (auto screen = weak.lock())
                screen->showRenameCollectionAlert();
        }));
    sheet->addAction(
        UIAlertAction::make("Delete", UIAlertAction::Style::destructive, [weak](const std::shared_ptr<UIAlertAction>&) {
            if (auto screen = weak.lock())
                screen->confirmDeleteCollection();
        }));
    sheet->addAction(UIAlertAction::make("Cancel", UIAlertAction::Style::cancel));
    present(sheet, true);
}

void CollectionDetailVC::showRenameCollectionAlert()
{
    const auto* shown = shownCollection();
    // The current name is captured when the alert is built and written into the field when the
    // field is configured.
    const std::string currentName = shown ? shown->name : std::string();
    auto alert = CollectionNameAlert::make(
        "Rename Collection", "Rename", true,
        [weak = weakAs<CollectionDetailVC>()](UIAlertController& alert) {
            if (auto screen = weak.lock())
                screen->renameCollection(alert);
        },
        [weak = weakAs<CollectionDetailVC>(), currentName](platform::UITextField& field) {
            auto screen = weak.lock();
            if (!screen)
                return;
            field.setText(currentName);
            CollectionNameAlert::configureNameField(field, *screen);
        });
    present(alert, true);
}

void CollectionDetailVC::renameCollection(UIAlertController& alert)
{
    const std::string name = CollectionNameAlert::enteredName(alert);
    // The stored list is read afresh; one that cannot be read (or lost this collection) stays as it is.
    if (auto stored = loadCollections()) {
        if (auto position = storedPositionOfShownCollection(*stored)) {
            (*stored)[*position].name = name;
            // The screen goes on showing this collection wherever the list now holds it.
            collectionIndex = static_cast<int>(*position);
            saveCollections(std::move(*stored));
        }
    }
    // Both the grid and the title are refreshed, so the new name appears in the title.
    afterThisTurn([](CollectionDetailVC& screen) {
        screen.reloadCollection();
        screen.applyCollectionTexts();
    });
}

void CollectionDetailVC::confirmDeleteCollection()
{
    // The delete step holds the screen weakly; Cancel carries no step.
    auto remove = [weak = weakAs<CollectionDetailVC>()] {
        if (auto screen = weak.lock())
            screen->deleteCollection();
    };
    const KDPopupDataModel popup { "Delete Collection", "Do you want to delete the collection?",
        { { "Delete", KDPopupColor::red, KDPopupWeight::medium, std::move(remove) },
            { "Cancel", KDPopupColor::black, KDPopupWeight::thin, nullptr } },
        KDBackgroundStyle::light };
    showPopup(*this, popup, false);
}

void CollectionDetailVC::deleteCollection()
{
    // Removed from the stored list as it is now: posts bookmarked into other collections meanwhile stay.
    if (auto stored = loadCollections()) {
        if (auto position = storedPositionOfShownCollection(*stored)) {
            stored->erase(stored->begin() + static_cast<std::ptrdiff_t>(*position));
            saveCollections(std::move(*stored));
        }
    }
    // The screen closes even when nothing was removed from storage.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void CollectionDetailVC::afterThisTurn(std::function<void(CollectionDetailVC&)> step)
{
    // On a later turn of the main run loop, not inside the alert's action.
    platform::DispatchQueue::main().asyncAfter(
        platform::DispatchTime::now(), [weak = weakAs<CollectionDetailVC>(), step = std::move(step)] {
            if (auto screen = weak.lock())
                step(*screen);
        });
}
