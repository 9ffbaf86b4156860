#pragma once

#include "data/CollectionInfoBase.h"
#include "data/HomeInputBase.h"
#include "data/MusicInfoBase.h"
#include "data/PostDetail.h"
#include "data/UserInfoBase.h"

#include <optional>
#include <string>

namespace platform {
class UIViewController;
}

// The home-answer router: resolves a text through the backend's home request and opens what the answer names
// (a feed, a video post, a photo post) on the calling screen's navigation stack, or says that nothing was
// found. It keeps nothing: every operation acts on the screen it is given.
void requestHome(platform::UIViewController& screen, const std::string& inputText);
void routeHomeResponse(
    platform::UIViewController& screen, const std::optional<HomeInputBase>& answer, const std::string& inputText);
void pushProfile(platform::UIViewController& screen, const std::optional<UserInfoBase>& profileResponse,
    const std::optional<MusicInfoBase>& musicResponse, const std::optional<CollectionInfoBase>& collectionResponse);
void pushVideoDetail(platform::UIViewController& screen, const PostDetail& post, const std::string& link);
void pushCarouselDetail(platform::UIViewController& screen, const PostDetail& post, const std::string& link);
void retryHomeRequest(platform::UIViewController& screen, const std::string& inputText);
// `requestHome` once the device is connected: offline, the connection popup, whose "Try Again" checks again and
// sends the same text once connected. The "No Result" popup's "Try Again" and every screen that opens a profile
// or a post from a tap go this way.
void requestHomeWhenConnected(platform::UIViewController& screen, const std::string& inputText);
