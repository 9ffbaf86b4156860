/*
 * Modal picker that adds one post to a collection of the person's choice. presentOver instantiates
 * it from the caller's storyboard and sets `video` before presenting it. The list loads in
 * viewDidLoad and again after each create or add. A tap re-reads the stored list, finds the chosen
 * collection by position and name, appends the post, saves, and shows a popup whose OK button
 * dismisses the picker.
 */
#include "screens/collections/SelectCollectionVC.h"

#include "data/LocalStorage.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIStoryboard.h"
#include "screens/collections/CollectionList.h"
#include "screens/collections/CollectionNameAlert.h"
#include "uikit/PopupPresentation.h"

#include <iostream>

QV_REGISTER_CLASS(SelectCollectionVC, UIViewController)
{
    // Registered as a plain view controller, unlike the tab screen, which is a BaseVC.
    c.outlet("lblTitle", &SelectCollectionVC::lblTitle)
        .outlet("tableView", &SelectCollectionVC::tableView)
        .outlet("emptyView", &SelectCollectionVC::emptyView)
        .outlet("lblEmptyText", &SelectCollectionVC::lblEmptyText)
        .action("btnAddCollectionAct:", &SelectCollectionVC::btnAddCollectionAct);
}

void SelectCollectionVC::presentOver(platform::UIViewController& from, VideoModel video)
{
    auto storyboard = from.storyboard();
    auto picker = storyboard ? storyboard->instantiate<SelectCollectionVC>("SelectCollectionVC") : nullptr;
    // Without a storyboard or a matching scene, only an error line is printed and nothing is
    // presented.
    if (!picker) {
        std::cerr << "The collection picker cannot be opened." << std::endl;
        return;
    }
    // The post must be set before presenting, because this field is the only way the picker
    // receives it.
    picker->video = std::move(video);
    std::cout << picker->video.thumbnail << std::endl;
    from.present(picker, true);
}

void SelectCollectionVC::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // The list loads here, once per view load, not on every appearance; later reloads come after a
    // create or an add.
    reloadCollections();
}

void SelectCollectionVC::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // The texts are set again on each appearance.
    if (auto label = lblTitle.lock())
        label->setText("Collections");
    if (auto label = lblEmptyText.lock())
        label->setText(CollectionList::emptyText);
}

void SelectCollectionVC::reloadCollections()
{
    collections = CollectionList::storedCollections();
    CollectionList::showCollections(collections, tableView.lock(), emptyView.lock());
}

std::size_t SelectCollectionVC::tableViewNumberOfRowsInSection(platform::UITableView&, std::size_t)
{
    return collections.size();
}

std::shared_ptr<platform::UITableViewCell> SelectCollectionVC::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::IndexPath& indexPath)
{
    return CollectionList::collectionCell(table, indexPath, collections);
}

std::optional<double> SelectCollectionVC::tableViewHeightForRowAtIndexPath(
    platform::UITableView&, const platform::IndexPath&)
{
    return CollectionList::rowHeight;
}

void SelectCollectionVC::tableViewDidSelectRowAtIndexPath(platform::UITableView&, const platform::IndexPath& indexPath)
{
    addPostToCollection(indexPath);
}

void SelectCollectionVC::btnAddCollectionAct() { showCreateCollectionAlert(); }

void SelectCollectionVC::alertTextFieldDidChangeWithField(platform::UITextField*)
{
    CollectionNameAlert::updateNameAction(*this);
}

void SelectCollectionVC::showCreateCollectionAlert()
{
    // As on the tab screen, Create starts disabled and both closures hold the picker weakly.
    auto alert = CollectionNameAlert::make(
        "Create a Collection", "Create", false,
        [weak = weakAs<SelectCollectionVC>()](platform::UIAlertController& alert) {
            if (auto screen = weak.lock())
                screen->createCollection(alert);
        },
        [weak = weakAs<SelectCollectionVC>()](platform::UITextField& field) {
            if (auto screen = weak.lock())
                CollectionNameAlert::configureNameField(field, *screen);
        });
    present(alert, true);
}

void SelectCollectionVC::createCollection(platform::UIAlertController& alert)
{
    // The new collection goes into the store, not into `collections`; the delayed reload below is
    // what makes its row appear.
    CollectionList::appendNewCollection(CollectionNameAlert::enteredName(alert));
    // The new row shows on a later turn of the run loop, not inside the alert's action.
    platform::DispatchQueue::main().asyncAfter(platform::DispatchTime::now(), [weak = weakAs<SelectCollectionVC>()] {
        if (auto screen = weak.lock())
            screen->reloadCollections();
    });
}

void SelectCollectionVC::addPostToCollection(const platform::IndexPath& indexPath)
{
    if (auto table = tableView.lock())
        table->deselectRow(indexPath, true);
    // After the deselect, a row beyond the current list is ignored.
    if (indexPath.row >= collections.size())
        return;
    // The post goes into the stored list as it is now, into the collection the person chose (found by its
    // name): a collection renamed, deleted or filled on another tab since the picker read the list keeps
    // that change.
    const std::string name = collections[indexPath.row].name;
    auto stored = loadCollections();
    // Suppose the person taps row 1, "Cars". If a change elsewhere moved "Cars" to row 0, the post
    // goes to row 0. If "Cars" was deleted, or now appears twice, nothing is found. A failed load
    // also finds nothing.
    auto position = stored ? CollectionList::findCollection(*stored, indexPath.row, name) : std::nullopt;
    if (!position) {
        // When the collection is not found, the picker only refreshes to show the list as stored;
        // nothing is saved and no popup shows.
        reloadCollections();
        return;
    }
    (*stored)[*position].videos.push_back(video);
    saveCollections(std::move(*stored));
    // The reload shows the row's new post count behind the popup. `name` was copied earlier
    // because this call replaces `collections`.
    reloadCollections();

    // The OK button dismisses the picker only if the picker still exists.
    auto dismissPicker = [weak = weakAs<SelectCollectionVC>()] {
        if (auto picker = weak.lock())
            picker->dismiss(true);
    };
    const KDPopupDataModel popup { "Post added to " + name + "!", "",
        { { platform::Bundle::main().localizedString("OK"), KDPopupColor::blue, KDPopupWeight::bold,
            std::move(dismissPicker) } },
        KDBackgroundStyle::light };
    showPopup(*this, popup, false);
}
