/*
 * Shared helpers for both collection lists: reading the stored list, showing either the table or
 * the empty view, filling a CollectionTBC row, and finding a collection or post again in a freshly
 * read list. Each screen keeps its own copy of the list, so findCollection and findPost map a
 * position the person chose back onto the stored list, which another screen may have changed
 * meanwhile. appendNewCollection reads, appends and saves in one step without touching any
 * screen's copy; the screen then reloads its own copy from the store.
 */
#include "screens/collections/CollectionList.h"

#include "data/LocalStorage.h"
#include "platform/foundation/Base64.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "screens/collections/CollectionTBC.h"

#include <iostream>
#include <sstream>

namespace CollectionList {

// A failed load and an empty store both give an empty vector, so callers show the empty state in
// either case.
std::vector<CollectionModel> storedCollections() { return loadCollections().value_or(std::vector<CollectionModel> {}); }

void showCollections(const std::vector<CollectionModel>& collections,
    const std::shared_ptr<platform::UITableView>& table, const std::shared_ptr<platform::UIView>& emptyView)
{
    // The table reloads even when it is about to be hidden, so its rows match `collections` when
    // it shows again.
    if (table)
        table->reloadData();
    // Null outlets are skipped. With an empty list the empty view shows and the table hides;
    // otherwise the reverse.
    if (emptyView)
        emptyView->setHidden(!collections.empty());
    if (table)
        table->setHidden(collections.empty());
}

namespace {
void fillCell(CollectionTBC& cell, const CollectionModel& collection)
{
    if (auto label = cell.lblTitle.lock())
        label->setText(collection.name);
    if (auto label = cell.lblDescription.lock())
        label->setText(std::to_string(collection.videos.size()) + " posts");
    // Without an image view the labels are still filled; only the picture is skipped.
    auto imageView = cell.imgView.lock();
    if (!imageView)
        return;
    // Only the first post's picture is decoded, and only for a row on show.
    auto picture = collection.videos.empty() ? nullptr : thumbnailImage(collection.videos.front().thumbnail);
    // A collection with no posts, or whose first thumbnail does not decode, gets the placeholder
    // and keeps whatever content mode the reused cell already had.
    if (!picture) {
        imageView->setImage(placeholderImage());
        return;
    }
    imageView->setImage(std::move(picture));
    // Aspect fill crops the thumbnail to the picture's frame instead of letterboxing it.
    imageView->setContentMode(platform::UIViewContentMode::scaleAspectFill);
}
} // namespace

std::shared_ptr<platform::UITableViewCell> collectionCell(
    platform::UITableView& table, const platform::IndexPath& indexPath, const std::vector<CollectionModel>& collections)
{
    // If the dequeued cell is not a CollectionTBC, the cast fails and the cell is returned
    // unfilled.
    auto cell = table.dequeueReusableCell("cell", indexPath);
    auto row = std::dynamic_pointer_cast<CollectionTBC>(cell);
    // A row past the end of `collections`, for example before the table reloads after the list
    // shrank, is returned unfilled.
    if (row && indexPath.row < collections.size())
        fillCell(*row, collections[indexPath.row]);
    // A null dequeue still gives the table a cell, a blank plain one.
    return cell ? cell : std::make_shared<platform::UITableViewCell>();
}

std::optional<std::size_t> findCollection(
    const std::vector<CollectionModel>& collections, std::size_t index, const std::string& name)
{
    // Fast path. If the screen showed "Cars" at index 2 and stored[2] is still "Cars", the result
    // is 2, even when another "Cars" exists elsewhere.
    if (index < collections.size() && collections[index].name == name)
        return index;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < collections.size(); ++i) {
        if (collections[i].name != name)
            continue;
        // A second match makes the name ambiguous. With "Cars" at 0 and 3, and index 2 now holding
        // another name, the result is none rather than a guess.
        if (found)
            return std::nullopt;
        found = i;
    }
    return found;
}

std::optional<std::size_t> findPost(const std::vector<VideoModel>& videos, std::size_t item, const std::string& url)
{
    // Posts use the same fast path, but duplicate links do not block a match: the first post with
    // that link is taken.
    if (item < videos.size() && videos[item].url == url)
        return item;
    for (std::size_t i = 0; i < videos.size(); ++i)
        if (videos[i].url == url)
            return i;
    return std::nullopt;
}

void appendNewCollection(const std::string& name)
{
    auto collections = storedCollections();
    collections.push_back(CollectionModel { name, {} });
    // This is printed before the save, so the console shows the list that is about to be stored.
    std::cout << describe(collections) << '\n';
    saveCollections(std::move(collections));
}

std::shared_ptr<platform::UIImage> thumbnailImage(const std::string& base64)
{
    // A failed decode gives null without building an image; bytes that decode but are not a
    // picture are left to fromData.
    auto bytes = platform::base64Decode(base64);
    return bytes ? platform::UIImage::fromData(*bytes) : nullptr;
}

std::shared_ptr<platform::UIImage> placeholderImage() { return platform::UIImage::named("collection-thumbnail"); }

std::string describe(const std::vector<CollectionModel>& collections)
{
    std::ostringstream out;
    out << '[';
    for (std::size_t i = 0; i < collections.size(); ++i) {
        const auto& collection = collections[i];
        // The separator is skipped for the first element, so two collections print as
        // "[CollectionModel(...), CollectionModel(...)]".
        out << (i ? ", " : "") << "CollectionModel(name: \"" << collection.name << "\", videos: [";
        for (std::size_t j = 0; j < collection.videos.size(); ++j) {
            const auto& video = collection.videos[j];
            // For example, a thumbnail of 40000 characters prints as "<40000 characters>".
            out << (j ? ", " : "") << "VideoModel(thumbnail: <" << video.thumbnail.size() << " characters>, url: \""
                << video.url << "\")";
        }
        out << "])";
    }
    out << ']';
    return out.str();
}

} // namespace CollectionList
