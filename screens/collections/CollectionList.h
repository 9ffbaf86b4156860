#pragma once

#include "data/CollectionModel.h"
#include "platform/ui/IndexPath.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UIImage;
class UITableView;
class UITableViewCell;
class UIView;
} // namespace platform

// What the collections tab and the collection picker share: both list the stored collections in the same
// rows, with the same empty state.
namespace CollectionList {

inline constexpr double rowHeight = 80;
inline const std::string emptyText = "You haven’t yet created a collection.";

// The stored list, or no collection when there is none or it cannot be read.
std::vector<CollectionModel> storedCollections();

// Reloads the table, then shows exactly one of the table and the empty view.
void showCollections(const std::vector<CollectionModel>& collections,
    const std::shared_ptr<platform::UITableView>& table, const std::shared_ptr<platform::UIView>& emptyView);

// The row for collection `indexPath.row`: its name, its number of posts and the picture of its first post.
std::shared_ptr<platform::UITableViewCell> collectionCell(platform::UITableView& table,
    const platform::IndexPath& indexPath, const std::vector<CollectionModel>& collections);

// Where the collection a screen showed at `index` under `name` is in a list read now: at the same index when
// the collection there still has that name, else the one collection of that name; none when it is gone or
// the name is no longer unique. Collections have no other identity, and another screen may have written the
// list since the screen read it.
std::optional<std::size_t> findCollection(
    const std::vector<CollectionModel>& collections, std::size_t index, const std::string& name);

// Where a post the person chose at `item` is in a collection read now: at the same place when the post there
// has the same link, else the first post with that link.
std::optional<std::size_t> findPost(const std::vector<VideoModel>& videos, std::size_t item, const std::string& url);

// Appends a collection without posts to the stored list (read afresh, not a screen's copy) and stores it.
void appendNewCollection(const std::string& name);

// The picture of a stored thumbnail (base64 text of a JPEG); null when the text or its bytes are no picture.
std::shared_ptr<platform::UIImage> thumbnailImage(const std::string& base64);
// What stands in for a post without a usable picture, and for a collection without posts.
std::shared_ptr<platform::UIImage> placeholderImage();

// The list as one console line. Pictures show as their length: a list of many posts would otherwise print
// megabytes of base64 on every change.
std::string describe(const std::vector<CollectionModel>& collections);

} // namespace CollectionList
