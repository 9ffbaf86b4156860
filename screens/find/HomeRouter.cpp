/*
 * Carries a text from the home request to the screen the answer names. requestHome covers the
 * screen with the loading overlay and sends the request, and its completion reaches
 * routeHomeResponse only while the screen lives. routeHomeResponse removes the overlay and
 * dispatches on responseType: feed types go through routeFeedAnswer to pushProfile, and every
 * other answer goes through routePostAnswer to a video or photo detail screen. Each failing case
 * ends in showNoResult, whose advanced form can resend the text through requestHomeWhenConnected.
 */
#include "screens/find/HomeRouter.h"

#include "backend/NetworkUtil.h"
#include "backend/Reachability.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIViewController.h"
#include "screens/carousel/CarouselDetailVC.h"
#include "screens/feeds/ProfileVC.h"
#include "screens/post/VideoDetailVC.h"
#include "uikit/FeedbackMail.h"
#include "uikit/LoadingOverlay.h"
#include "uikit/PopupPresentation.h"

#include <iostream>
#include <memory>

using platform::UIViewController;

namespace {
// The popups' actions and the request's completion hold the screen weakly: the screen's own view tree owns the
// popup, and a screen that has gone away has nothing left to route to.
std::function<void()> onScreen(UIViewController& screen, std::function<void(UIViewController&)> step)
{
    // When the screen has been released the step is dropped silently; nothing is kept for later.
    return [weak = screen.weakAs<UIViewController>(), step = std::move(step)] {
        if (auto alive = weak.lock())
            step(*alive);
    };
}

KDPopupButtonModel button(std::string title, KDPopupWeight weight, std::function<void()> action = {})
{
    // Every button here is blue; only the title, weight and action vary.
    return { std::move(title), KDPopupColor::blue, weight, std::move(action) };
}

void showNoResult(UIViewController& screen, const std::optional<HomeInputBase>& answer, const std::string& inputText)
{
    // The advanced form needs an answer whose advancedError is true; a missing answer or a missing
    // flag gives the single OK button.
    const bool advanced = answer && answer->advancedError.value_or(false);
    std::vector<KDPopupButtonModel> buttons;
    if (advanced) {
        // Try Again goes through the connection check, so offline it leads to the connection popup
        // rather than a failing request.
        buttons.push_back(button("Try Again", KDPopupWeight::bold,
            onScreen(screen, [inputText](UIViewController& s) { retryHomeRequest(s, inputText); })));
        buttons.push_back(button("Send Mail", KDPopupWeight::thin,
            onScreen(screen, [inputText](UIViewController& s) { sendFeedback(s, 1, inputText); })));
        buttons.push_back(button("OK", KDPopupWeight::thin));
    } else {
        buttons.push_back(button(platform::Bundle::main().localizedString("OK"), KDPopupWeight::bold));
    }
    // An empty error text stays empty: only a missing one becomes "Not found".
    auto description = answer && answer->errorText ? *answer->errorText : std::string("Not found");
    showPopup(screen, { "No Result", std::move(description), std::move(buttons), KDBackgroundStyle::light }, false);
}

template <class Screen> std::shared_ptr<Screen> instantiate(UIViewController& screen, const std::string& identifier)
{
    auto storyboard = screen.storyboard();
    // A null result makes every caller stop without pushing anything.
    if (!storyboard) {
        std::cerr << "The screen has no storyboard to open " << identifier << " from\n";
        return nullptr;
    }
    return storyboard->instantiate<Screen>(identifier);
}

template <class Detail>
void pushDetail(
    UIViewController& screen, const std::string& identifier, const PostDetail& post, const std::string& link)
{
    auto navigation = screen.navigationController();
    // Checked before instantiation, so without a navigation stack no detail screen is created.
    if (!navigation)
        return;
    auto detail = instantiate<Detail>(screen, identifier);
    if (!detail)
        return;
    detail->postDetail = post;
    detail->postUrl = link;
    navigation->pushViewController(detail, true);
}

// A sub-answer can be shown when its inner record carries the non-empty key the router tests.
template <class SubAnswer, class Key> bool isShowable(const std::optional<SubAnswer>& sub, Key key)
{
    if (!sub)
        return false;
    // For example, a profile answer whose userInfo has the username "" is not showable, and
    // neither is one with no userInfo.
    auto value = key(*sub);
    return value && !value->empty();
}

void routeFeedAnswer(UIViewController& screen, const HomeInputBase& answer, const std::string& inputText, bool present,
    const char* nilLine, bool showable)
{
    // A missing sub-answer and an unshowable one both end in the popup; only the missing one also
    // logs nilLine.
    if (!present) {
        std::cout << nilLine << std::endl;
        showNoResult(screen, answer, inputText);
    } else if (showable) {
        // All three sub-answers are passed on, so pushProfile, not the response type, chooses
        // which one is shown.
        pushProfile(screen, answer.profileResponse, answer.musicResponse, answer.collectionResponse);
    } else {
        showNoResult(screen, answer, inputText);
    }
}

void routePostAnswer(UIViewController& screen, const HomeInputBase& answer, const std::string& inputText, bool video)
{
    // The video flag only chooses the log line and the destination screen; the checks are the same
    // for both.
    if (!answer.postResponse) {
        std::cout << (video ? "Single video is nil" : "Post is nil") << std::endl;
        showNoResult(screen, answer, inputText);
        return;
    }
    const auto& post = answer.postResponse->postDetail;
    // A post without a username is still shown; only an empty one says the backend found nothing.
    if (!post || (post->username && post->username->empty())) {
        showNoResult(screen, answer, inputText);
        return;
    }
    if (video)
        pushVideoDetail(screen, *post, inputText);
    else
        pushCarouselDetail(screen, *post, inputText);
}
} // namespace

void requestHome(UIViewController& screen, const std::string& inputText)
{
    // The overlay stays until routeHomeResponse removes it, or until the completion does so when
    // the screen has gone.
    showLoadingOverlay(*screen.view());
    std::cout << "NewInputText: " << inputText << std::endl;
    NetworkUtil::requestHomeResponse(
        inputText, [weak = screen.weakAs<UIViewController>(), inputText](std::optional<HomeInputBase> answer) {
            if (auto alive = weak.lock())
                routeHomeResponse(*alive, answer, inputText);
            else
                removeLoadingOverlay(); // nothing to route to, but the window must take touches again
        });
}

void routeHomeResponse(
    UIViewController& screen, const std::optional<HomeInputBase>& answer, const std::string& inputText)
{
    // Removed first, so every branch below, popup or push, starts without the overlay.
    removeLoadingOverlay(screen);
    if (!answer) {
        std::cout << "Post is nil" << std::endl;
        showNoResult(screen, answer, inputText);
        return;
    }
    const auto type = answer->responseType.value_or("");
    if (answer->responseType && type == "profile") {
        routeFeedAnswer(screen, *answer, inputText, answer->profileResponse.has_value(), "Profile is nil",
            isShowable(answer->profileResponse,
                [](const UserInfoBase& s) { return s.userInfo ? s.userInfo->username : std::nullopt; }));
    } else if (answer->responseType && type == "music") {
        routeFeedAnswer(screen, *answer, inputText, answer->musicResponse.has_value(), "Music is nil",
            isShowable(answer->musicResponse,
                [](const MusicInfoBase& s) { return s.musicInfo ? s.musicInfo->id : std::nullopt; }));
    } else if (answer->responseType && type == "collection") {
        routeFeedAnswer(screen, *answer, inputText, answer->collectionResponse.has_value(), "Collection is nil",
            isShowable(answer->collectionResponse,
                [](const CollectionInfoBase& s) { return s.collectionInfo ? s.collectionInfo->id : std::nullopt; }));
    } else {
        // A missing type and any unlisted one, such as "photo", fall to the post route and open
        // the photo detail; only "single-video" opens the video detail.
        routePostAnswer(screen, *answer, inputText, answer->responseType && type == "single-video");
    }
}

void pushProfile(UIViewController& screen, const std::optional<UserInfoBase>& profileResponse,
    const std::optional<MusicInfoBase>& musicResponse, const std::optional<CollectionInfoBase>& collectionResponse)
{
    // The profile screen is instantiated before anything is checked, and when the data turns out
    // missing it is dropped.
    auto profile = instantiate<ProfileVC>(screen, "ProfileVC");
    if (!profile)
        return;
    // Presence decides, in this order, whatever type the answer named.
    bool filled = false;
    // The chain stops at the first sub-answer that is present: a profileResponse without userInfo
    // gives the popup even when a musicResponse with musicInfo is there too.
    if (profileResponse) {
        filled = profileResponse->userInfo.has_value();
        if (filled) {
            profile->userInfo = *profileResponse->userInfo;
            profile->screenType = ProfileVC::ScreenType::profile;
        }
    } else if (musicResponse) {
        filled = musicResponse->musicInfo.has_value();
        if (filled) {
            profile->musicInfo = *musicResponse->musicInfo;
            profile->screenType = ProfileVC::ScreenType::music;
        }
    } else if (collectionResponse) {
        filled = collectionResponse->collectionInfo.has_value();
        if (filled) {
            profile->collectionInfo = *collectionResponse->collectionInfo;
            profile->screenType = ProfileVC::ScreenType::collection;
        }
    }
    // Unlike showNoResult, this popup has a fixed text and no retry.
    if (!filled) {
        showPopup(screen,
            { "No Result", "Data not found",
                { button(platform::Bundle::main().localizedString("OK"), KDPopupWeight::bold) },
                KDBackgroundStyle::light },
            false);
        return;
    }
    // Without a navigation stack the filled screen is dropped and nothing is shown.
    if (auto navigation = screen.navigationController())
        navigation->pushViewController(profile, true);
}

void pushVideoDetail(UIViewController& screen, const PostDetail& post, const std::string& link)
{
    pushDetail<VideoDetailVC>(screen, "VideoDetailVC", post, link);
}

void pushCarouselDetail(UIViewController& screen, const PostDetail& post, const std::string& link)
{
    pushDetail<CarouselDetailVC>(screen, "CarouselDetailVC", post, link);
}

void retryHomeRequest(UIViewController& screen, const std::string& inputText)
{
    requestHomeWhenConnected(screen, inputText);
}

void requestHomeWhenConnected(UIViewController& screen, const std::string& inputText)
{
    // Online, the request goes out at once with no popup.
    if (Reachability::isConnectedToNetwork()) {
        requestHome(screen, inputText);
        return;
    }
    // The standard connection popup: its "Try Again" checks again and sends the same text once connected.
    auto again = onScreen(screen, [inputText](UIViewController& s) { requestHome(s, inputText); });
    showPopup(screen, connectionErrorPopup(screen, std::move(again)), false);
}
