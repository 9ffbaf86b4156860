#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {
class UIImage;
}

// What the two post screens keep of a post they start saving, and how they turn a picture into stored text.

// Base64 text of the picture as a JPEG at quality 0.3, the form every stored picture takes; the empty text
// when there is no picture or no JPEG can be made of it.
std::string storedPictureText(const std::shared_ptr<platform::UIImage>& picture);

// Puts an entry for the post at the head of the saved-posts history, after removing every entry with the
// same id. A post without an id gets a fresh UUID, so its entries never replace one another; a post without
// a username is filed under "tiktok". The date is today's, as the user reads dates.
void recordSavedPost(const std::optional<std::string>& postId, const std::optional<std::string>& username,
    const std::shared_ptr<platform::UIImage>& thumbnail, const std::string& postUrl);
