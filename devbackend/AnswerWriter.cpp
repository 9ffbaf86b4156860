/*
 * Builds the development backend's JSON answers from a fixture catalogue. homeAnswer picks the
 * answer's shape from the kind of a resolved input match, and postAnswer returns just a post. The
 * three feed answers page through the post ids of a user, a sound or a collection, using a numeric
 * cursor. Each link that starts with a slash is made absolute with the base URL given at
 * construction.
 */
#include "devbackend/AnswerWriter.h"

#include "devbackend/DefaultCatalogue.h"

#include <charconv>

namespace devbackend {

namespace {
using Kind = InputResolver::Match::Kind;

// The single failure shape for post and feed answers; home answers add errorText to it instead.
nlohmann::json failure() { return { { "status", 0 } }; }

// Only a whole decimal text with nothing after it counts. "20" gives 20, while "", "2x" or a
// missing cursor give nothing, which turns into a failure answer.
std::optional<std::int64_t> parseCursor(const std::optional<std::string>& text)
{
    if (!text || text->empty())
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // A parse error, including overflow, rejects the text, and so do any characters left after the
    // number.
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

// An absent text is left out of the object entirely, not written as null.
void putText(nlohmann::json& object, const char* key, const std::optional<std::string>& text)
{
    if (text)
        object[key] = *text;
}
} // namespace

AnswerWriter::AnswerWriter(const Catalogue& catalogue, std::string baseURL)
    : catalogue_(catalogue)
    , baseURL_(std::move(baseURL))
{
}

// Only site-relative links get the prefix: "/a.jpg" becomes the base URL followed by "/a.jpg",
// while a full link or an empty one is kept as it is.
std::string AnswerWriter::absolute(const std::string& link) const
{
    return link.starts_with('/') ? baseURL_ + link : link;
}

void AnswerWriter::putURL(nlohmann::json& object, const char* key, const std::optional<std::string>& link) const
{
    if (link)
        object[key] = absolute(*link);
}

nlohmann::json AnswerWriter::postDetail(const FixturePost& post) const
{
    // id and username are always written, and each optional link only when it is present.
    nlohmann::json detail = { { "id", post.id }, { "username", post.username } };
    putURL(detail, "profilePicURL", post.profilePicURL);
    putURL(detail, "imgUrl", post.imgUrl);
    putURL(detail, "noWMUrl", post.noWMUrl);
    putURL(detail, "hdUrl", post.hdUrl);
    if (post.images) {
        detail["images"] = nlohmann::json::array();
        for (const auto& image : *post.images)
            detail["images"].push_back(absolute(image));
    }
    return detail;
}

nlohmann::json AnswerWriter::video(const FixturePost& post) const
{
    auto item = postDetail(post);
    item["url"] = absolute(post.link);
    return item;
}

nlohmann::json AnswerWriter::userInfo(const FixtureUser& user) const
{
    nlohmann::json info = { { "username", user.username } };
    putText(info, "fullName", user.fullName);
    putURL(info, "profilePicURL", user.profilePicURL);
    info["isPrivate"] = user.isPrivate;
    info["isEmptyFeed"] = user.isEmptyFeed;
    info["sourceURL"] = absolute(user.sourceURL);
    return info;
}

nlohmann::json AnswerWriter::musicInfo(const FixtureSound& sound) const
{
    nlohmann::json info = { { "id", sound.id } };
    putText(info, "title", sound.title);
    putText(info, "author", sound.author);
    putURL(info, "cover", sound.cover);
    info["isEmptyFeed"] = sound.isEmptyFeed;
    info["sourceURL"] = absolute(sound.sourceURL);
    return info;
}

nlohmann::json AnswerWriter::collectionInfo(const FixtureCollection& collection) const
{
    nlohmann::json info = { { "id", collection.id } };
    putText(info, "title", collection.title);
    putText(info, "author", collection.author);
    info["isEmptyFeed"] = collection.isEmptyFeed;
    info["sourceURL"] = absolute(collection.sourceURL);
    return info;
}

nlohmann::json AnswerWriter::homeAnswer(const InputResolver::Match& match) const
{
    switch (match.kind) {
    case Kind::post: {
        // The catalogue lookup is dereferenced without a check, so a post match must name a key
        // that the catalogue holds; the other kinds below rely on the same rule.
        const auto& post = *catalogue_.post(match.key);
        // A photo post is answered as "carousel", and any other post as "single-video".
        return { { "responseType", post.isPhotoPost() ? "carousel" : "single-video" }, { "status", 1 },
            { "postResponse", { { "postDetail", postDetail(post) }, { "status", 1 } } } };
    }
    case Kind::user:
        return { { "responseType", "profile" }, { "status", 1 },
            { "profileResponse", { { "userInfo", userInfo(*catalogue_.user(match.key)) }, { "status", 1 } } } };
    case Kind::sound:
        return { { "responseType", "music" }, { "status", 1 },
            { "musicResponse", { { "musicInfo", musicInfo(*catalogue_.sound(match.key)) }, { "status", 1 } } } };
    case Kind::collection:
        return { { "responseType", "collection" }, { "status", 1 },
            { "collectionResponse",
                { { "collectionInfo", collectionInfo(*catalogue_.collection(match.key)) }, { "status", 1 } } } };
    case Kind::unavailablePost:
        // Sends the catalogue's own error text for the post. advancedError is true here and false
        // in the unknown-input answer below.
        return { { "status", 0 }, { "errorText", *catalogue_.unavailablePostError(match.key) },
            { "advancedError", true } };
    case Kind::nothing:
        break;
    }
    // Reached for the nothing kind and for any kind value the switch does not name.
    return { { "status", 0 }, { "errorText", fixtures::unknownInputError }, { "advancedError", false } };
}

nlohmann::json AnswerWriter::postAnswer(const InputResolver::Match& match) const
{
    // Any match other than a post, including a user or an unavailable post, gets the plain
    // failure.
    if (match.kind != Kind::post)
        return failure();
    return { { "postDetail", postDetail(*catalogue_.post(match.key)) }, { "status", 1 } };
}

nlohmann::json AnswerWriter::feedPage(const FixtureFeed& feed, const std::optional<std::string>& cursorText) const
{
    auto cursor = parseCursor(cursorText);
    // A missing, unreadable or negative cursor fails the whole page.
    if (!cursor || *cursor < 0)
        return failure();
    nlohmann::json videos = nlohmann::json::array();
    // total is the cursor at which the feed is finished. maxCursor below is end while end is less
    // than total, and 0 once a page reaches the end.
    auto total = static_cast<std::int64_t>(feed.postIds.size());
    // A cursor at or past the end gives an empty page; otherwise the page ends at feed.pageEnd,
    // capped at the list's size. For example, with 25 ids, cursor 20 and pageEnd 30, the page
    // holds items 20 to 24, end is 25 and maxCursor is 0.
    auto end = *cursor >= total
        ? total
        : std::min(total, static_cast<std::int64_t>(feed.pageEnd(static_cast<std::size_t>(*cursor))));
    for (auto i = *cursor; i < end; ++i) {
        // Ids that the catalogue does not know are skipped, so a page can hold fewer items than
        // end minus cursor.
        if (const auto* post = catalogue_.post(feed.postIds[static_cast<std::size_t>(i)]))
            videos.push_back(video(*post));
    }
    // A cursor past the end is a finished feed: an empty last page.
    return { { "videos", std::move(videos) }, { "status", 1 }, { "maxCursor", end < total ? end : 0 } };
}

nlohmann::json AnswerWriter::userFeedAnswer(
    const std::string& username, const std::optional<std::string>& cursorText) const
{
    const auto* user = catalogue_.user(username);
    // An unknown user or a private one gets the failure answer, whatever their feed holds.
    if (!user || user->isPrivate)
        return failure();
    return feedPage(user->feed, cursorText);
}

nlohmann::json AnswerWriter::musicFeedAnswer(const std::string& id, const std::optional<std::string>& cursorText) const
{
    const auto* sound = catalogue_.sound(id);
    // An unknown sound id gets the failure answer, and the collection feed below follows the same
    // rule.
    return sound ? feedPage(sound->feed, cursorText) : failure();
}

nlohmann::json AnswerWriter::collectionFeedAnswer(
    const std::string& id, const std::optional<std::string>& cursorText) const
{
    const auto* collection = catalogue_.collection(id);
    return collection ? feedPage(collection->feed, cursorText) : failure();
}

} // namespace devbackend
