#pragma once

#include "devbackend/Catalogue.h"

#include <string>
#include <string_view>

namespace devbackend {

// Works out what a user's input names: a post link, a profile link, a sound link, a collection link or a
// bare username. Links are recognised by their path wherever they point, so a link to this server and a
// link written for the real service resolve alike.
class InputResolver {
public:
    struct Match {
        enum class Kind { nothing, post, unavailablePost, user, sound, collection };
        Kind kind = Kind::nothing;
        std::string key; // the post id, username, sound id or collection id
    };

    explicit InputResolver(const Catalogue& catalogue)
        : catalogue_(catalogue)
    {
    }

    // Everything the home request accepts.
    Match resolve(std::string_view input) const;
    // Only post links, as the post request accepts.
    Match resolvePostLink(std::string_view input) const;

private:
    Match matchPost(const std::string& id) const;
    Match matchUser(const std::string& username) const;

    const Catalogue& catalogue_;
};

} // namespace devbackend
