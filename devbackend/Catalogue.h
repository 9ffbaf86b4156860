#pragma once

#include "devbackend/FixtureCollection.h"
#include "devbackend/FixturePost.h"
#include "devbackend/FixtureSound.h"
#include "devbackend/FixtureUser.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace devbackend {

// Everything the server knows: posts, accounts, sounds and collections with their feeds, and posts that
// are gone. Adding under a key that exists replaces the entry.
class Catalogue {
public:
    // The fixtures that tests and the demo rely on; their names are in DefaultCatalogue.h.
    static Catalogue makeDefault();

    void addPost(FixturePost post);
    void addUser(FixtureUser user);
    void addSound(FixtureSound sound);
    void addCollection(FixtureCollection collection);
    // A post id that the service no longer serves; asking for it gives this message.
    void addUnavailablePost(std::string id, std::string errorText);

    const FixturePost* post(std::string_view id) const;
    FixturePost* post(std::string_view id);
    // Usernames are looked up without regard to letter case, as the service does.
    const FixtureUser* user(std::string_view username) const;
    FixtureUser* user(std::string_view username);
    const FixtureSound* sound(std::string_view id) const;
    FixtureSound* sound(std::string_view id);
    const FixtureCollection* collection(std::string_view id) const;
    FixtureCollection* collection(std::string_view id);
    std::optional<std::string> unavailablePostError(std::string_view id) const;

    const std::map<std::string, FixturePost, std::less<>>& posts() const { return posts_; }
    const std::map<std::string, FixtureUser, std::less<>>& users() const { return users_; }
    const std::map<std::string, FixtureSound, std::less<>>& sounds() const { return sounds_; }
    const std::map<std::string, FixtureCollection, std::less<>>& collections() const { return collections_; }

private:
    std::map<std::string, FixturePost, std::less<>> posts_;
    std::map<std::string, FixtureUser, std::less<>> users_; // by lower-case username
    std::map<std::string, FixtureSound, std::less<>> sounds_;
    std::map<std::string, FixtureCollection, std::less<>> collections_;
    std::map<std::string, std::string, std::less<>> unavailablePosts_;
};

} // namespace devbackend
