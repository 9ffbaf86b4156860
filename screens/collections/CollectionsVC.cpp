/*
 * Root screen of the collections tab. Each viewWillAppear reloads the stored list into
 * `collections`, which backs the table's row count and cells. Adding a collection goes through the
 * name alert: CollectionList writes the store, and the table is refreshed from the store on a
 * later run-loop turn. Selecting a row pushes CollectionDetailVC and hands it only the row index.
 */
#include "screens/collections/CollectionsVC.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "screens/collections/CollectionDetailVC.h"
#include "screens/collections/CollectionList.h"
#include "screens/collections/CollectionNameAlert.h"

QV_REGISTER_CLASS(CollectionsVC, BaseVC)
{
    // These outlet and action names must match the connections in the storyboard scene.
    c.outlet("lblTitle", &CollectionsVC::lblTitle)
        .outlet("tableView", &CollectionsVC::tableView)
        .outlet("emptyView", &CollectionsVC::emptyView)
        .outlet("lblEmptyText", &CollectionsVC::lblEmptyText)
        .action("btnAddAct:", &CollectionsVC::btnAddAct);
}

void CollectionsVC::viewWillAppear(bool animated)
{
    BaseVC::viewWillAppear(animated);
    if (auto label = lblTitle.lock())
        label->setText("Collections");
    if (auto label = lblEmptyText.lock())
        label->setText(CollectionList::emptyText);
    // Reloading on every appearance picks up changes made by the detail screen or the picker while
    // this screen was hidden.
    reloadCollections();
    platform::UIApplication::shared().setStatusBarHidden(false);
}

void CollectionsVC::reloadCollections()
{
    collections = CollectionList::storedCollections();
    CollectionList::showCollections(collections, tableView.lock(), emptyView.lock());
}

std::size_t CollectionsVC::tableViewNumberOfRowsInSection(platform::UITableView&, std::size_t)
{
    return collections.size();
}

std::shared_ptr<platform::UITableViewCell> CollectionsVC::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::IndexPath& indexPath)
{
    return CollectionList::collectionCell(table, indexPath, collections);
}

std::optional<double> CollectionsVC::tableViewHeightForRowAtIndexPath(
    platform::UITableView&, const platform::IndexPath&)
{
    // Every row has the same fixed height, shared with the picker.
    return CollectionList::rowHeight;
}

void CollectionsVC::tableViewDidSelectRowAtIndexPath(platform::UITableView&, const platform::IndexPath& indexPath)
{
    openCollection(indexPath);
}

void CollectionsVC::btnAddAct() { showCreateCollectionAlert(); }

void CollectionsVC::alertTextFieldDidChangeWithField(platform::UITextField*)
{
    CollectionNameAlert::updateNameAction(*this);
}

void CollectionsVC::showCreateCollectionAlert()
{
    // The Create action starts disabled, so it cannot be tapped until the field's change handler
    // sees text.
    auto alert = CollectionNameAlert::make(
        "Create a Collection", "Create", false,
        [weak = weakAs<CollectionsVC>()](platform::UIAlertController& alert) {
            if (auto screen = weak.lock())
                screen->createCollection(alert);
        },
        [weak = weakAs<CollectionsVC>()](platform::UITextField& field) {
            if (auto screen = weak.lock())
                CollectionNameAlert::configureNameField(field, *screen);
        });
    present(alert, true);
}

void CollectionsVC::createCollection(platform::UIAlertController& alert)
{
    // The name is stored as entered. A duplicate name is accepted here, and findCollection then
    // treats both collections of that name as ambiguous.
    CollectionList::appendNewCollection(CollectionNameAlert::enteredName(alert));
    // The list shows the new row on a later turn of the run loop, not inside the alert's action.
    platform::DispatchQueue::main().asyncAfter(platform::DispatchTime::now(), [weak = weakAs<CollectionsVC>()] {
        if (auto screen = weak.lock())
            screen->reloadCollections();
    });
}

void CollectionsVC::openCollection(const platform::IndexPath& indexPath)
{
    // The row is deselected with animation, so its highlight is gone when the person comes back.
    if (auto table = tableView.lock())
        table->deselectRow(indexPath, true);
    auto navigation = navigationController();
    auto board = storyboard();
    // Without a navigation controller or storyboard, the tap only deselects the row.
    if (!navigation || !board)
        return;
    auto detail = board->instantiate<CollectionDetailVC>("CollectionDetailVC");
    if (!detail)
        return;
    // The index is set before the push, so the detail knows its collection by the time it first
    // appears.
    detail->collectionIndex = static_cast<int>(indexPath.row);
    navigation->pushViewController(detail, true);
}
