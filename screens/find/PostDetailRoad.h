#pragma once

#include "backend/NetworkUtil.h"
#include "data/PostDetailBase.h"

#include <optional>
#include <string>

namespace platform {
class UIViewController;
}

// The bookmark-only answer handling shared by the find screen and the saved-posts history: a post link is
// resolved through the post request, and a post that exists is offered for a bookmark collection.

// The completion handed to the post request: it holds the screen weakly, with the link.
NetworkUtil::PostDetailCompletion postDetailCompletion(platform::UIViewController& screen, const std::string& link);
void handlePostDetailResult(
    platform::UIViewController& screen, const std::string& link, const std::optional<PostDetailBase>& answer);
void showAddToBookmarks(platform::UIViewController& screen, const std::string& link);
void presentSelectCollection(platform::UIViewController& screen, const std::string& link);
