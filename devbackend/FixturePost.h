#pragma once

#include <optional>
#include <string>
#include <vector>

namespace devbackend {

// A post of the catalogue. Links and media URLs that begin with "/" are relative to the server and are
// answered with its base URL in front; anything else is answered as it stands.
struct FixturePost {
    std::string id;
    std::string username;
    std::string link; // the post's own link, e.g. "/tiktok/@alice/video/7300000000000000001"
    std::optional<std::string> profilePicURL;
    std::optional<std::string> imgUrl;
    std::optional<std::string> noWMUrl;
    std::optional<std::string> hdUrl;
    std::optional<std::vector<std::string>> images; // present for a photo post

    bool isPhotoPost() const { return images.has_value(); }
};

} // namespace devbackend
