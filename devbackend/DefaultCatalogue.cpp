/*
 * Builds the fixture catalogue that makeDefault returns. addAccount generates each account's
 * posts, stores them in the catalogue, and returns the account without adding it. The caller can
 * then adjust fields such as privacy or the picture before calling addUser. The sound and
 * collection feeds reuse the ids of alice's first posts. Every link and media URL is
 * server-relative, e.g. "/media/photo-1.jpg", so the server can prefix its own base URL.
 */
#include "devbackend/DefaultCatalogue.h"
#include "devbackend/Catalogue.h"

#include <cstdio>

namespace devbackend {

namespace {
std::string media(std::string_view name) { return "/media/" + std::string(name); }

// Post ids are 19 digits, as the service's are: a block number per account and a running number.
std::string postId(int block, int number)
{
    char text[32];
    // Eleven fixed digits plus two zero-padded four-digit fields give 19 digits. For example,
    // block 0 with number 1 gives "7300000000000000001".
    std::snprintf(text, sizeof text, "73000000000%04d%04d", block, number);
    return text;
}

// What every post carries; `kind` is the word its link names it by ("video" or "photo").
FixturePost post(const std::string& id, const std::string& username, std::string_view kind)
{
    FixturePost post;
    post.id = id;
    post.username = username;
    // For alice's first post this gives "/tiktok/@alice/video/7300000000000000001".
    post.link = "/tiktok/@" + username + "/" + std::string(kind) + "/" + id;
    post.profilePicURL = media(fixtures::avatarMedia);
    post.imgUrl = media(fixtures::coverMedia);
    return post;
}

FixturePost videoPost(const std::string& id, const std::string& username)
{
    auto video = post(id, username, "video");
    video.noWMUrl = media(fixtures::videoMedia);
    video.hdUrl = media(fixtures::hdVideoMedia);
    return video;
}

FixturePost photoPost(const std::string& id, const std::string& username)
{
    auto photo = post(id, username, "photo");
    // `images` is optional, so it is engaged here as an empty vector before the three sample
    // images are appended.
    photo.images.emplace();
    for (auto name : fixtures::photoMedia)
        photo.images->push_back(media(name));
    return photo;
}

// An account with `count` posts; every `photoEvery`-th is a photo post (0: none).
FixtureUser addAccount(Catalogue& catalogue, std::string_view username, std::string fullName, int block, int count,
    int photoEvery, std::size_t pageSize)
{
    FixtureUser user;
    user.username = std::string(username);
    user.fullName = std::move(fullName);
    user.profilePicURL = media(fixtures::avatarMedia);
    user.sourceURL = "/tiktok/@" + user.username;
    // The feed gets `pageSize`, but when `count` is 0 it stays without post ids.
    user.isEmptyFeed = count == 0;
    user.feed.pageSize = pageSize;
    for (int n = 1; n <= count; ++n) {
        auto id = postId(block, n);
        // With 45 posts and photoEvery 5, posts 5, 10, …, 45 are photos (9 of them) and the other
        // 36 are videos.
        bool photo = photoEvery > 0 && n % photoEvery == 0;
        catalogue.addPost(photo ? photoPost(id, user.username) : videoPost(id, user.username));
        user.feed.postIds.push_back(id);
    }
    return user;
}

std::vector<std::string> firstPosts(const FixtureUser& user, std::size_t count)
{
    // `count` must not exceed the feed's length, because the end iterator is computed without a
    // bounds check.
    return { user.feed.postIds.begin(), user.feed.postIds.begin() + static_cast<long>(count) };
}
} // namespace

Catalogue Catalogue::makeDefault()
{
    Catalogue catalogue;
    // Alice is kept in a variable because the sound and collection feeds below take her first post
    // ids.
    auto alice = addAccount(catalogue, fixtures::pagedUser, "Alice Example", 0, 45, 5, 20);
    catalogue.addUser(alice);
    catalogue.addUser(addAccount(catalogue, fixtures::smallUser, "Bob Sample", 1, 3, 0, 20));
    catalogue.addUser(addAccount(catalogue, fixtures::shortPagesUser, "Carol Fixture", 2, 12, 4, 5));
    // Accounts use blocks 0 through 7, each a different one. addPost replaces entries with equal
    // ids, so reusing a block would overwrite another account's posts.
    auto dana = addAccount(catalogue, fixtures::mixedPagesUser, "Dana Pages", 7, 49, 4, 20);
    // The page sizes add up to 20 + 5 + 21 + 3 = 49, matching the post count.
    dana.feed.pageSizes = { 20, 5, 21, 3 };
    catalogue.addUser(dana);

    auto pat = addAccount(catalogue, fixtures::privateUser, "Pat Private", 3, 6, 0, 20);
    // The private flag is set after addAccount, so Pat's six posts are already in the catalogue
    // and remain reachable by id.
    pat.isPrivate = true;
    catalogue.addUser(pat);
    catalogue.addUser(addAccount(catalogue, fixtures::emptyFeedUser, "Emma Empty", 4, 0, 0, 20));

    auto nina = addAccount(catalogue, fixtures::userWithoutPicture, "Nina Nopic", 5, 2, 0, 20);
    // This drops the picture that addAccount set for every account.
    nina.profilePicURL.reset();
    catalogue.addUser(nina);
    auto ben = addAccount(catalogue, fixtures::userWithBrokenPicture, "Ben Brokenpic", 6, 2, 0, 20);
    // This name is not among the sample media names, so the link leads to a file the server does
    // not have.
    ben.profilePicURL = media("missing-avatar.jpg");
    catalogue.addUser(ben);

    catalogue.addUnavailablePost(std::string(fixtures::unavailablePostId), std::string(fixtures::unavailablePostError));

    // The sound's feed holds alice's first 25 posts in pages of 10, which gives pages of 10, 10
    // and 5.
    FixtureSound sound { std::string(fixtures::soundId), "Summer Tune", "DJ Sample", media(fixtures::coverMedia), false,
        "/tiktok/music/summer-tune-" + std::string(fixtures::soundId), { firstPosts(alice, 25), 10 } };
    catalogue.addSound(sound);
    catalogue.addSound({ std::string(fixtures::emptySoundId), "Quiet Tune", "Nobody", media(fixtures::coverMedia), true,
        "/tiktok/music/quiet-tune-" + std::string(fixtures::emptySoundId), {} });

    // The collection's feed holds alice's first 8 posts in pages of 4, which gives two full pages.
    FixtureCollection collection { std::string(fixtures::collectionId), "Best Of", "alice", false,
        "/tiktok/@alice/collection/best-of-" + std::string(fixtures::collectionId), { firstPosts(alice, 8), 4 } };
    catalogue.addCollection(collection);
    catalogue.addCollection({ std::string(fixtures::emptyCollectionId), "Nothing Yet", "alice", true,
        "/tiktok/@alice/collection/nothing-yet-" + std::string(fixtures::emptyCollectionId), {} });
    return catalogue;
}

} // namespace devbackend
