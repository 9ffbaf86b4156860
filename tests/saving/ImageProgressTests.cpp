#include "devbackend/Fault.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"
#include "saving/DownloadHelper.h"
#include "tests/saving/SavingFixture.h"
#include "uikit/KDPopupView.h"
#include "uikit/PopupPresentation.h"
#include "uikit/UIKitClasses.h"

#include <optional>

namespace {
using devbackend::Endpoint;
using devbackend::Fault;

using ImageProgress = SavingFixture;

// A picture shows 100 % from its first report, whatever share of it the transport has seen; a video shows
// the share. A transfer cut off half way leaves the popup at its last report, which tells the two apart.
TEST_F(ImageProgress, aPictureShows100FromItsFirstReportAVideoItsShare)
{
    linkUIKitClasses();
    auto screen = std::make_shared<platform::UIViewController>();
    auto driver = platform::UIDriver::showing(screen);
    struct Case {
        const char* media;
        bool isVideo;
        bool full; // the popup reads 100 % when the transfer breaks off
    };
    const Case cases[] = { { "photo-1.jpg", false, true }, { "video.mp4", true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media);
        env.primary.faults().push(Endpoint::media, Fault::dropMidBody());
        auto popup = showPopupView(
            *screen, KDPopupDataModel { "Downloading", "", {}, KDBackgroundStyle::light }, false, false);
        std::optional<DownloadStatus> status;
        DownloadHelper::shared().download(env.primary.mediaURL(c.media), false, c.isVideo, screen, "2/2 - ",
            [&](DownloadStatus result) { status = result; });
        ASSERT_TRUE(env.loop.runUntil([&] { return status.has_value(); }, 30));
        EXPECT_EQ(status, DownloadStatus::otherError);
        const auto text = popup->lblDescription.lock()->text().value_or("");
        ASSERT_TRUE(text.starts_with("2/2 - ")) << "the transport reported before it broke off: " << text;
        EXPECT_EQ(text == "2/2 - 100%", c.full) << text;
        popup->removeFromSuperview();
    }
}

} // namespace
