/*
 * Keeps the catalogue's posts, accounts, sounds, collections and unavailable-post messages in
 * ordered maps keyed by id, with accounts keyed by their lower-cased username. Each add method
 * moves the whole fixture into its map under a key copied out of it first. Each lookup returns a
 * pointer into the map, or null when the key is absent. Both a const and a mutable overload share
 * one `find` helper.
 */
#include "devbackend/Catalogue.h"

#include <algorithm>

namespace devbackend {

namespace {
// Only ASCII letters are folded; bytes of 128 and above pass unchanged, so UTF-8 sequences stay
// intact. For example, "Alice" becomes "alice".
std::string lowercased(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
        [](unsigned char c) { return c < 128 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
    return out;
}

// The return type follows the map's constness, so one helper serves both overloads. `std::less<>`
// lets a string_view be looked up without building a std::string.
template <class Map> auto find(Map& map, std::string_view key) -> decltype(&map.begin()->second)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
} // namespace

void Catalogue::addPost(FixturePost post)
{
    // The key is copied before the move because `post` is moved in the same call, and the order in
    // which the arguments are evaluated is unspecified.
    auto id = post.id;
    posts_.insert_or_assign(std::move(id), std::move(post));
}

void Catalogue::addUser(FixtureUser user)
{
    auto key = lowercased(user.username);
    users_.insert_or_assign(std::move(key), std::move(user));
}

void Catalogue::addSound(FixtureSound sound)
{
    auto id = sound.id;
    sounds_.insert_or_assign(std::move(id), std::move(sound));
}

void Catalogue::addCollection(FixtureCollection collection)
{
    auto id = collection.id;
    collections_.insert_or_assign(std::move(id), std::move(collection));
}

void Catalogue::addUnavailablePost(std::string id, std::string errorText)
{
    unavailablePosts_.insert_or_assign(std::move(id), std::move(errorText));
}

const FixturePost* Catalogue::post(std::string_view id) const { return find(posts_, id); }
FixturePost* Catalogue::post(std::string_view id) { return find(posts_, id); }
// The query is lower-cased as well, so "ALICE" finds the entry stored under "alice".
const FixtureUser* Catalogue::user(std::string_view username) const { return find(users_, lowercased(username)); }
FixtureUser* Catalogue::user(std::string_view username) { return find(users_, lowercased(username)); }
const FixtureSound* Catalogue::sound(std::string_view id) const { return find(sounds_, id); }
FixtureSound* Catalogue::sound(std::string_view id) { return find(sounds_, id); }
const FixtureCollection* Catalogue::collection(std::string_view id) const { return find(collections_, id); }
FixtureCollection* Catalogue::collection(std::string_view id) { return find(collections_, id); }

std::optional<std::string> Catalogue::unavailablePostError(std::string_view id) const
{
    auto it = unavailablePosts_.find(id);
    return it == unavailablePosts_.end() ? std::nullopt : std::optional(it->second);
}

} // namespace devbackend
