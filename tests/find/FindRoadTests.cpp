/*
 * Checks the find screen's route from typed text to backend requests, popups and follow-up screens
 * in full and bookmark-only mode, on FindFixture's tab frame. A test sets the mode and any backend
 * changes, calls `open()`, then types and taps find through the fixture helpers. It compares the
 * popups against the expected strings and reads back what was sent from the primary backend's home
 * and post request logs. `waitUntilSettled(env)` makes sure no request is still in flight before
 * the logs are counted.
 */
#include "devbackend/DefaultCatalogue.h"
#include "platform/foundation/Base64.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "screens/collections/SelectCollectionVC.h"
#include "screens/feeds/ProfileVC.h"
#include "tests/find/FindFixture.h"
#include "tests/support/SettledWait.h"
#include "uikit/LoadingOverlay.h"

using namespace platform;
using devbackend::Endpoint;

namespace {
// Expected popup texts in `popups()` form, "title / description [ buttons ]"; the first two have
// an empty description.
const std::string emptyInput = "Please insert TikTok URL or username. /  [ OK ]";
const std::string notAPostLink = "Please insert TikTok post URL. /  [ OK ]";
const std::string noResult = "No Result / Please insert valid TikTok URL. [ OK ]";

std::string postLink(std::string_view id) { return "https://www.tiktok.com/@alice/video/" + std::string(id); }

class FindRoad : public FindFixture {
protected:
    // Lists the `inputText` form field of each home request in order, with "(none)" for a request
    // that lacks it.
    std::vector<std::string> sentHomeTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& request : env.primary.requests(Endpoint::home))
            texts.push_back(request.form.value("inputText").value_or("(none)"));
        return texts;
    }
    // Lists the `url` query value of each post request, with "(none)" for a request that lacks it.
    std::vector<std::string> sentPostLinks() const
    {
        std::vector<std::string> links;
        for (const auto& request : env.primary.requests(Endpoint::post))
            links.push_back(request.query.value("url").value_or("(none)"));
        return links;
    }
    // The loading overlay is found by its tag anywhere in the window.
    bool loadingShown() const { return static_cast<bool>(driver->window()->viewWithTag(loadingOverlayTag)); }
    // Clears the field first because it keeps its text between finds on the same screen. Empty
    // text just taps find on the empty field.
    void findWith(const std::string& text)
    {
        if (!field()->text().empty()) {
            ASSERT_TRUE(driver->clear(field()));
        }
        if (!text.empty())
            typeIntoField(text);
        tapFind();
    }
};

TEST_F(FindRoad, emptyInputIsRefusedInBothModes)
{
    // `open()` runs for each mode because the screen reads the mode when it loads.
    for (bool full : { true, false }) {
        SCOPED_TRACE(full ? "full" : "bookmark-only");
        setFullMode(full);
        open();
        tapFind();
        EXPECT_EQ(popups(), std::vector { emptyInput });
        tapPopupButton("OK");
    }
    ASSERT_TRUE(waitUntilSettled(env));
    // Neither refusal sent any request.
    EXPECT_EQ(env.primary.requestCount(), 0u);
}

TEST_F(FindRoad, fullModeSendsTheTextExactlyAsTypedAndTheRouterOpensTheProfile)
{
    setFullMode(true);
    open();
    // The leading space must reach the backend unchanged.
    typeIntoField(" bob");
    ASSERT_TRUE(driver->pressReturn(field())) << driver->lastError();
    ASSERT_TRUE(waitFor([&] { return navigation()->viewControllers().size() == 2; })) << driver->dump();
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(sentHomeTexts(), std::vector<std::string> { " bob" });
    EXPECT_TRUE(std::dynamic_pointer_cast<ProfileVC>(navigation()->topViewController()));
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(sentPostLinks().empty());
}

TEST_F(FindRoad, offlineFindWaitsForTryAgain)
{
    setFullMode(true);
    open();
    typeIntoField("bob");
    network.setOffline();
    tapFind();
    EXPECT_EQ(popups(),
        std::vector<std::string> { "Connection Error / Please check your internet connection. "
                                   "[ Try Again Cancel ]" });
    tapPopupButton("Try Again");
    // Still offline, so Try Again shows the same popup again instead of sending.
    EXPECT_EQ(popups().size(), 1u) << "still offline: the popup comes back";
    network.setOnline();
    tapPopupButton("Try Again");
    ASSERT_TRUE(waitFor([&] { return navigation()->viewControllers().size() == 2; })) << driver->dump();
    ASSERT_TRUE(waitUntilSettled(env));
    // Exactly one home request, so the offline attempts sent nothing.
    EXPECT_EQ(sentHomeTexts(), std::vector<std::string> { "bob" });
}

// A status record without the mode flag (or none read yet) means bookmark-only mode, as true does.
TEST_F(FindRoad, bookmarkOnlyModeAcceptsOnlyOneWholeTiktokLink)
{
    // Both a true flag and no flag must behave as bookmark-only mode.
    const std::optional<bool> bookmarkOnly[] = { true, std::nullopt };
    open();
    // A username, a link followed by extra words, and a link with a mixed-case host; each must be
    // refused before any request.
    const std::string refused[] = {
        "bob",
        postLink(devbackend::fixtures::videoPostId) + " please",
        "https://www.TikTok.com/@alice/video/7300000000000000001",
    };
    for (const auto& isR : bookmarkOnly) {
        appStatus.isR = isR;
        for (const auto& text : refused) {
            SCOPED_TRACE(text + (isR ? " (isR true)" : " (no isR)"));
            findWith(text);
            EXPECT_EQ(popups(), std::vector { notAPostLink });
            tapPopupButton("OK");
        }
    }
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(env.primary.requestCount(), 0u);
}

TEST_F(FindRoad, bookmarkOnlyPostOffersAddToBookmarksAndOpensThePickerWithThePost)
{
    setFullMode(false);
    open();
    const std::string link = postLink(devbackend::fixtures::videoPostId);
    findWith(link);
    ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->dump();
    ASSERT_TRUE(waitUntilSettled(env));
    EXPECT_EQ(sentPostLinks(), std::vector { link });
    EXPECT_TRUE(sentHomeTexts().empty());
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(console.contains("Post detail is fetched."));
    auto alert = driver->alert();
    EXPECT_EQ(alert->alertTitle(), "Post");
    // The post's picture is added as an image-view subview of the alert; the test finds the
    // subview that has an image and expects the 72 by 72 placeholder.
    EXPECT_EQ(alert->message(), "\n\n\n\n\n");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "Add to Bookmarks");
    EXPECT_EQ(alert->actions()[1]->style(), UIAlertAction::Style::cancel);
    std::shared_ptr<UIImageView> picture;
    for (const auto& view : alert->view()->subviews())
        if (auto image = std::dynamic_pointer_cast<UIImageView>(view); image && image->image())
            picture = image;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image()->assetName(), "logo-placeholder");
    EXPECT_EQ(picture->fixedWidth(), 72);
    EXPECT_EQ(picture->fixedHeight(), 72);

    ASSERT_TRUE(driver->tapAlertAction("Add to Bookmarks")) << driver->lastError();
    // Gives the alert time to close and the picker time to appear.
    driver->advance(0.6);
    auto picker = std::dynamic_pointer_cast<SelectCollectionVC>(screen()->presentedViewController());
    ASSERT_TRUE(picker) << driver->dump();
    EXPECT_EQ(picker->video.url, link);
    // The picker gets the link as typed and a base64 thumbnail that decodes to an image the size
    // of the placeholder; the same string is also printed to the console.
    auto decoded = base64Decode(picker->video.thumbnail);
    ASSERT_TRUE(decoded) << "the thumbnail is base64 without line breaks";
    auto thumbnail = UIImage::fromData(*decoded);
    ASSERT_TRUE(thumbnail) << "the thumbnail is a picture";
    EXPECT_EQ(thumbnail->size(), UIImage::named("logo-placeholder")->size());
    EXPECT_TRUE(console.contains(picker->video.thumbnail));
}

TEST_F(FindRoad, bookmarkOnlyAnswersThatNameNoPost)
{
    setFullMode(false);
    // Adds a copy of the video post with a new id and an empty username, so it exists on the
    // backend but names no author.
    env.primary.updateCatalogue([](devbackend::Catalogue& catalogue) {
        auto post = *catalogue.post(devbackend::fixtures::videoPostId);
        post.id = "7300000000000000077";
        post.username = "";
        catalogue.addPost(post);
    });
    struct Case {
        const char* name;
        std::string link;
        const char* console;
    };
    // An unknown post logs "nil" and an authorless one logs "fetched", yet both end in No Result
    // with no alert and no loading overlay.
    const Case cases[] = {
        { "an unknown post", postLink("7311111111111111111"), "Post detail is nil." },
        { "a post without author", postLink("7300000000000000077"), "Post detail is fetched." },
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        findWith(c.link);
        ASSERT_TRUE(waitFor([&] { return !popups().empty(); })) << driver->dump();
        EXPECT_EQ(popups(), std::vector { noResult });
        EXPECT_TRUE(console.contains(c.console));
        EXPECT_FALSE(driver->alert());
        EXPECT_FALSE(loadingShown());
        tapPopupButton("OK");
    }
}
} // namespace
