/*
 * Holds, for each backend record, a JSON answer and a table of rows, each of which reads one field
 * from the decoded record and gives the text it must show. A row's reader turns the field into
 * optional text through show, and reaches nested records through in, which throws Absent when a
 * record on the way is missing. expectEveryField runs every row: it reports that throw as one
 * failure for that row and goes on, and compares every other value with the row's expected text.
 * QV_ROW builds a row from a field path and names the row after the path as written.
 */
#pragma once

#include "data/FeedBase.h"
#include "data/HomeInputBase.h"
#include "data/PostDetailBase.h"
#include "data/StatusBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One answer per backend record in which every field holds a value of its own: each text is the record's
// name and the field's ("PostDetail.noWMUrl"), the numbers differ, and Booleans that sit side by side
// differ. A key the reader misspells leaves its field absent, and two keys it mixes up swap two values, so
// checking every row of a table catches both.
namespace recordfixtures {

// Thrown by in and by the promote lambda in statusRows. expectEveryField catches only this type,
// so anything else a reader throws passes out of it.
struct Absent { };

// Unwraps a nested optional record so that a path can go on through it. The reference points into
// the record being read, which lives for the whole read.
template <class T> const T& in(const std::optional<T>& value)
{
    if (!value)
        throw Absent {};
    return *value;
}

// Each show overload turns one optional field type into optional text. An absent field stays
// absent, so it fails the comparison instead of matching some default.
inline std::optional<std::string> show(const std::optional<std::string>& value) { return value; }
inline std::optional<std::string> show(const std::optional<bool>& value)
{
    // Booleans print as "true" or "false", the same spelling the answers use, so a row's expected
    // text matches the JSON literally.
    return value ? std::optional<std::string>(*value ? "true" : "false") : std::nullopt;
}
inline std::optional<std::string> show(const std::optional<std::int64_t>& value)
{
    return value ? std::optional<std::string>(std::to_string(*value)) : std::nullopt;
}
inline std::optional<std::string> show(const std::optional<std::vector<std::string>>& value)
{
    if (!value)
        return std::nullopt;
    // Items are joined with commas: {"PostDetail.images.0", "PostDetail.images.1"} gives
    // "PostDetail.images.0,PostDetail.images.1", and an empty list gives an empty text that is
    // still present.
    std::string joined;
    for (const auto& item : *value)
        joined += (joined.empty() ? "" : ",") + item;
    return joined;
}

// field labels the row in failure messages, and read may throw Absent. expected is compared as a
// present value, so a row can never expect an absent field.
template <class Record> struct Row {
    const char* field;
    std::function<std::optional<std::string>(const Record&)> read;
    std::string expected;
};

// Every row must find its field present and holding the expected value.
template <class Record> void expectEveryField(const Record& record, const std::vector<Row<Record>>& rows)
{
    for (const auto& row : rows) {
        std::optional<std::string> value;
        // The catch covers only the read, so one missing record fails each row beneath it once,
        // and the remaining rows are still checked.
        try {
            value = row.read(record);
        } catch (const Absent&) {
            ADD_FAILURE() << row.field << ": a record on the way is absent";
            continue;
        }
        // Wrapping expected in an optional makes a nullopt value a mismatch, reported under the
        // row's field label.
        EXPECT_EQ(value, std::optional<std::string>(row.expected)) << row.field;
    }
}

// #path turns the expression into the row's label, for example "in(r.postDetail).hdUrl". The path
// must use the lambda's parameter r, and the show overload is picked by the type of the field it
// ends at.
#define QV_ROW(Record, path, expected)                                                                                 \
    recordfixtures::Row<Record>                                                                                        \
    {                                                                                                                  \
#path, [](const Record& r) { return recordfixtures::show(path); }, expected                                    \
    }

// Statuses 1 and 21 to 24 tell the nested responses apart. Booleans that sit side by side
// alternate (isPrivate true, isEmptyFeed false), so swapping two keys changes a checked value.
inline const char* homeAnswer()
{
    return R"({
  "responseType": "HomeInputBase.responseType", "status": 1, "errorText": "HomeInputBase.errorText",
  "advancedError": true,
  "profileResponse": {"status": 21, "userInfo": {"username": "UserInfoDetail.username",
    "fullName": "UserInfoDetail.fullName", "profilePicURL": "UserInfoDetail.profilePicURL", "isPrivate": true,
    "isEmptyFeed": false, "sourceURL": "UserInfoDetail.sourceURL"}},
  "musicResponse": {"status": 22, "musicInfo": {"id": "MusicInfoDetail.id", "title": "MusicInfoDetail.title",
    "author": "MusicInfoDetail.author", "cover": "MusicInfoDetail.cover", "isEmptyFeed": true,
    "sourceURL": "MusicInfoDetail.sourceURL"}},
  "collectionResponse": {"status": 23, "collectionInfo": {"id": "CollectionInfoDetail.id",
    "title": "CollectionInfoDetail.title", "author": "CollectionInfoDetail.author", "isEmptyFeed": false,
    "sourceURL": "CollectionInfoDetail.sourceURL"}},
  "postResponse": {"status": 24, "postDetail": {"id": "PostDetail.id", "username": "PostDetail.username",
    "profilePicURL": "PostDetail.profilePicURL", "imgUrl": "PostDetail.imgUrl", "noWMUrl": "PostDetail.noWMUrl",
    "hdUrl": "PostDetail.hdUrl", "images": ["PostDetail.images.0", "PostDetail.images.1"]}}
})";
}

// Walks homeAnswer down to every leaf. Each nested response goes through in, so a response missing
// after decoding fails its own rows as absent.
inline std::vector<Row<HomeInputBase>> homeRows()
{
    using R = HomeInputBase;
    return {
        QV_ROW(R, r.responseType, "HomeInputBase.responseType"),
        QV_ROW(R, r.status, "1"),
        QV_ROW(R, r.errorText, "HomeInputBase.errorText"),
        QV_ROW(R, r.advancedError, "true"),
        QV_ROW(R, in(r.profileResponse).status, "21"),
        QV_ROW(R, in(in(r.profileResponse).userInfo).username, "UserInfoDetail.username"),
        QV_ROW(R, in(in(r.profileResponse).userInfo).fullName, "UserInfoDetail.fullName"),
        QV_ROW(R, in(in(r.profileResponse).userInfo).profilePicURL, "UserInfoDetail.profilePicURL"),
        QV_ROW(R, in(in(r.profileResponse).userInfo).isPrivate, "true"),
        QV_ROW(R, in(in(r.profileResponse).userInfo).isEmptyFeed, "false"),
        QV_ROW(R, in(in(r.profileResponse).userInfo).sourceURL, "UserInfoDetail.sourceURL"),
        QV_ROW(R, in(r.musicResponse).status, "22"),
        QV_ROW(R, in(in(r.musicResponse).musicInfo).id, "MusicInfoDetail.id"),
        QV_ROW(R, in(in(r.musicResponse).musicInfo).title, "MusicInfoDetail.title"),
        QV_ROW(R, in(in(r.musicResponse).musicInfo).author, "MusicInfoDetail.author"),
        QV_ROW(R, in(in(r.musicResponse).musicInfo).cover, "MusicInfoDetail.cover"),
        QV_ROW(R, in(in(r.musicResponse).musicInfo).isEmptyFeed, "true"),
        QV_ROW(R, in(in(r.musicResponse).musicInfo).sourceURL, "MusicInfoDetail.sourceURL"),
        QV_ROW(R, in(r.collectionResponse).status, "23"),
        QV_ROW(R, in(in(r.collectionResponse).collectionInfo).id, "CollectionInfoDetail.id"),
        QV_ROW(R, in(in(r.collectionResponse).collectionInfo).title, "CollectionInfoDetail.title"),
        QV_ROW(R, in(in(r.collectionResponse).collectionInfo).author, "CollectionInfoDetail.author"),
        QV_ROW(R, in(in(r.collectionResponse).collectionInfo).isEmptyFeed, "false"),
        QV_ROW(R, in(in(r.collectionResponse).collectionInfo).sourceURL, "CollectionInfoDetail.sourceURL"),
        QV_ROW(R, in(r.postResponse).status, "24"),
        QV_ROW(R, in(in(r.postResponse).postDetail).id, "PostDetail.id"),
        QV_ROW(R, in(in(r.postResponse).postDetail).username, "PostDetail.username"),
        QV_ROW(R, in(in(r.postResponse).postDetail).profilePicURL, "PostDetail.profilePicURL"),
        QV_ROW(R, in(in(r.postResponse).postDetail).imgUrl, "PostDetail.imgUrl"),
        QV_ROW(R, in(in(r.postResponse).postDetail).noWMUrl, "PostDetail.noWMUrl"),
        QV_ROW(R, in(in(r.postResponse).postDetail).hdUrl, "PostDetail.hdUrl"),
        QV_ROW(R, in(in(r.postResponse).postDetail).images, "PostDetail.images.0,PostDetail.images.1"),
    };
}

// The same post record as under postResponse in homeAnswer, so postRows expects the same texts,
// status 24 included.
inline const char* postAnswer()
{
    return R"({"status": 24, "postDetail": {"id": "PostDetail.id", "username": "PostDetail.username",
    "profilePicURL": "PostDetail.profilePicURL", "imgUrl": "PostDetail.imgUrl", "noWMUrl": "PostDetail.noWMUrl",
    "hdUrl": "PostDetail.hdUrl", "images": ["PostDetail.images.0", "PostDetail.images.1"]}})";
}

inline std::vector<Row<PostDetailBase>> postRows()
{
    using R = PostDetailBase;
    return {
        QV_ROW(R, r.status, "24"),
        QV_ROW(R, in(r.postDetail).id, "PostDetail.id"),
        QV_ROW(R, in(r.postDetail).username, "PostDetail.username"),
        QV_ROW(R, in(r.postDetail).profilePicURL, "PostDetail.profilePicURL"),
        QV_ROW(R, in(r.postDetail).imgUrl, "PostDetail.imgUrl"),
        QV_ROW(R, in(r.postDetail).noWMUrl, "PostDetail.noWMUrl"),
        QV_ROW(R, in(r.postDetail).hdUrl, "PostDetail.hdUrl"),
        QV_ROW(R, in(r.postDetail).images, "PostDetail.images.0,PostDetail.images.1"),
    };
}

// status 31 and maxCursor 32 differ from each other and from the other answers; the single video
// holds the texts that videoRows expects.
inline const char* feedAnswer()
{
    return R"({"status": 31, "maxCursor": 32, "videos": [{"id": "Video.id", "url": "Video.url",
    "imgUrl": "Video.imgUrl", "noWMUrl": "Video.noWMUrl", "hdUrl": "Video.hdUrl",
    "images": ["Video.images.0", "Video.images.1"], "username": "Video.username",
    "profilePicURL": "Video.profilePicURL"}]})";
}

// Reads one Video directly, apart from feedRows, which checks only the top-level status and
// maxCursor.
inline std::vector<Row<Video>> videoRows()
{
    using R = Video;
    return {
        QV_ROW(R, r.id, "Video.id"),
        QV_ROW(R, r.url, "Video.url"),
        QV_ROW(R, r.imgUrl, "Video.imgUrl"),
        QV_ROW(R, r.noWMUrl, "Video.noWMUrl"),
        QV_ROW(R, r.hdUrl, "Video.hdUrl"),
        QV_ROW(R, r.images, "Video.images.0,Video.images.1"),
        QV_ROW(R, r.username, "Video.username"),
        QV_ROW(R, r.profilePicURL, "Video.profilePicURL"),
    };
}

inline std::vector<Row<FeedBase>> feedRows()
{
    using R = FeedBase;
    return {
        QV_ROW(R, r.status, "31"),
        QV_ROW(R, r.maxCursor, "32"),
    };
}

// isR false beside saveHQ true, and moveApp's show true against showToAllUsers false, keep the
// Booleans distinct; appPromote holds exactly one entry.
inline const char* statusAnswer()
{
    return R"({"isR": false, "baseMaintenanceText": "StatusBase.baseMaintenanceText",
  "lastVersion": "StatusBase.lastVersion", "saveHQ": true,
  "moveApp": {"show": true, "title": "MoveApp.title", "description": "MoveApp.description",
    "appIconURL": "MoveApp.appIconURL", "appName": "MoveApp.appName", "appSubtitle": "MoveApp.appSubtitle",
    "appURL": "MoveApp.appURL", "dontShowID": "MoveApp.dontShowID", "showToAllUsers": false},
  "appPromote": [{"keyword": "AppPromote.keyword", "title": "AppPromote.title",
    "description": "AppPromote.description", "appBundle": "AppPromote.appBundle"}]
})";
}

inline std::vector<Row<StatusBase>> statusRows()
{
    using R = StatusBase;
    // Returns the single appPromote entry. It throws Absent when the list is missing or holds
    // other than one entry, so an extra or a lost entry fails each of its rows.
    auto promote = [](const R& r) -> const AppPromote& {
        if (in(r.appPromote).size() != 1)
            throw Absent {};
        return r.appPromote->front();
    };
    // The appPromote rows are written without QV_ROW so that their labels read as appPromote[0].
    // Their readers go through promote, which is copied into each lambda.
    return {
        QV_ROW(R, r.isR, "false"),
        QV_ROW(R, r.baseMaintenanceText, "StatusBase.baseMaintenanceText"),
        QV_ROW(R, r.lastVersion, "StatusBase.lastVersion"),
        QV_ROW(R, r.saveHQ, "true"),
        QV_ROW(R, in(r.moveApp).show, "true"),
        QV_ROW(R, in(r.moveApp).title, "MoveApp.title"),
        QV_ROW(R, in(r.moveApp).description, "MoveApp.description"),
        QV_ROW(R, in(r.moveApp).appIconURL, "MoveApp.appIconURL"),
        QV_ROW(R, in(r.moveApp).appName, "MoveApp.appName"),
        QV_ROW(R, in(r.moveApp).appSubtitle, "MoveApp.appSubtitle"),
        QV_ROW(R, in(r.moveApp).appURL, "MoveApp.appURL"),
        QV_ROW(R, in(r.moveApp).dontShowID, "MoveApp.dontShowID"),
        QV_ROW(R, in(r.moveApp).showToAllUsers, "false"),
        { "appPromote[0].keyword", [promote](const R& r) { return show(promote(r).keyword); }, "AppPromote.keyword" },
        { "appPromote[0].title", [promote](const R& r) { return show(promote(r).title); }, "AppPromote.title" },
        { "appPromote[0].description", [promote](const R& r) { return show(promote(r).description); },
            "AppPromote.description" },
        { "appPromote[0].appBundle", [promote](const R& r) { return show(promote(r).appBundle); },
            "AppPromote.appBundle" },
    };
}

} // namespace recordfixtures
