// Every shipped scene and nib, loaded as the app loads it and shown in the window at the phone's size,
// rendered and probed against its view tree: what the tree shows is on the picture, inside its frame, and
// what the tree hides leaves no pixels. Popups and alerts dim what lies under them.
#include "app/AppClasses.h"
#include "app/BaseVC.h"
#include "app/ZPNavigationController.h"
#include "backend/NetworkUtil.h"
#include "data/LocalStorage.h"
#include "data/StatusBase.h"
#include "devbackend/DefaultCatalogue.h"
#include "platform/desktop/DesktopTextMeasurer.h"
#include "platform/desktop/PhoneWindow.h"
#include "platform/foundation/Base64.h"
#include "platform/services/ImageDownloader.h"
#include "platform/services/ImageViewLoading.h"
#include "platform/ui/SceneResources.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "screens/carousel/CarouselDetailVC.h"
#include "screens/feeds/CollectionReusableView.h"
#include "screens/feeds/ProfileVC.h"
#include "screens/post/VideoDetailVC.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/FakeNetwork.h"
#include "uikit/KDPopupView.h"
#include "uikit/KDPromoteView.h"
#include "uikit/PopupPresentation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>

using namespace platform;
namespace fixtures = devbackend::fixtures;

namespace {

// The phone's picture at 1x: enough for every probe and quick to compare.
constexpr double scale = 1;

class SceneStage;
struct SceneCase {
    std::string name;
    // The scene files this case shows ("Main/ProfileVC", "nibs/CollectionReusableView").
    std::vector<std::string> shows;
    std::function<void(SceneStage&)> show;
};

// A window on the stand-in backend with the app's classes linked: a navigation stack whose root screen
// can push a scene as the app's screens push them, or present popups over itself.
class SceneStage {
public:
    SceneStage()
    {
        qtApplication();
        linkAppClasses();
        appStatus = StatusBase {};
        appStatus.lastVersion = ""; // no update to offer over the screens
        ImageDownloader::shared().cache()->clearMemory();
        storyboard = UIStoryboard::load("Main").value();
        host = std::make_shared<BaseVC>();
        host->setStoryboard(storyboard);
        navigation = std::make_shared<ZPNavigationController>();
        navigation->setRootViewController(host);
        showRoot(navigation);
    }
    ~SceneStage()
    {
        finishPictures();
        phone.reset();
        driver.reset();
        navigation.reset();
        host.reset();
        UIApplication::shared().reset();
        appStatus = StatusBase {};
        env.loop.runUntilIdle();
    }

    void showRoot(const std::shared_ptr<UIViewController>& root)
    {
        phone.reset();
        driver = std::make_unique<UIDriver>(UIDriver::showing(root));
        phone = std::make_unique<PhoneWindow>(driver->window());
        driver->settle();
    }
    template <class Screen> void push(const std::string& identifier, const std::function<void(Screen&)>& fill = {})
    {
        auto screen = storyboard->instantiate<Screen>(identifier);
        ASSERT_TRUE(screen) << identifier;
        if (fill)
            fill(*screen);
        navigation->pushViewController(screen, true);
        driver->advance(1);
        finishPictures();
    }
    HomeInputBase homeAnswer(const std::string& input)
    {
        std::optional<HomeInputBase> answer;
        bool done = false;
        NetworkUtil::requestHomeResponse(input, [&](std::optional<HomeInputBase> a) {
            answer = std::move(a);
            done = true;
        });
        EXPECT_TRUE(env.loop.runUntil([&] { return done; }));
        return answer.value_or(HomeInputBase {});
    }
    PostDetail post(std::string_view id, std::string_view kind)
    {
        auto answer = homeAnswer(env.primary.url("/tiktok/@alice/" + std::string(kind) + "/" + std::string(id)));
        return answer.postResponse && answer.postResponse->postDetail ? *answer.postResponse->postDetail
                                                                      : PostDetail {};
    }
    // Pictures on their way arrive before the picture is taken, and none outlives the test's run loop.
    void finishPictures()
    {
        auto loading = [this] { return driver && hasPictureLoad(*driver->window()); };
        EXPECT_TRUE(driver->runUntil([&] { return !loading(); }, 20)) << "pictures still loading";
        driver->settle();
    }
    QImage render()
    {
        driver->settle();
        return phone->renderSurface(scale);
    }

    BackendEnvironment env;
    FakeNetwork network;
    ConsoleCapture console;
    std::shared_ptr<UIStoryboard> storyboard;
    std::shared_ptr<BaseVC> host;
    std::shared_ptr<ZPNavigationController> navigation;
    std::unique_ptr<UIDriver> driver;
    std::unique_ptr<PhoneWindow> phone;

private:
    static bool hasPictureLoad(UIView& view)
    {
        if (auto picture = dynamic_cast<UIImageView*>(&view); picture && imageLoadTask(*picture))
            return true;
        for (const auto& child : view.subviews())
            if (hasPictureLoad(*child))
                return true;
        return false;
    }
};

KDPopupDataModel samplePopup()
{
    KDPopupDataModel data;
    data.title = "Saved";
    data.description = "The post is in your photo library.";
    for (const char* title : { "OK", "Open Photos" }) {
        KDPopupButtonModel button;
        button.title = title;
        data.buttons.push_back(button);
    }
    return data;
}

void PrintTo(const SceneCase& c, std::ostream* out) { *out << c.name; }

const std::vector<SceneCase>& sceneCases()
{
    static const std::vector<SceneCase> cases {
        { "splash", { "Main/SplashVC" },
            [](SceneStage& stage) {
                stage.showRoot(stage.storyboard->instantiateViewController("SplashVC").value());
            } },
        { "tab frame", { "Main/ZPTabBarController" },
            [](SceneStage& stage) {
                stage.showRoot(stage.storyboard->instantiateViewController("ZPTabBarController").value());
                stage.driver->advance(1);
                stage.finishPictures();
            } },
        { "find", { "Main/FindVC" }, [](SceneStage& stage) { stage.push<UIViewController>("FindVC"); } },
        { "collections", { "Main/CollectionsVC" },
            [](SceneStage& stage) { stage.push<UIViewController>("CollectionsVC"); } },
        { "collection detail", { "Main/CollectionDetailVC" },
            [](SceneStage& stage) { stage.push<UIViewController>("CollectionDetailVC"); } },
        { "collection picker", { "Main/SelectCollectionVC" },
            [](SceneStage& stage) { stage.push<UIViewController>("SelectCollectionVC"); } },
        { "history", { "Main/HistoryVC" }, [](SceneStage& stage) { stage.push<UIViewController>("HistoryVC"); } },
        { "searched users", { "Main/UserHistoryVC" },
            [](SceneStage& stage) { stage.push<UIViewController>("UserHistoryVC"); } },
        { "video post", { "Main/VideoDetailVC" },
            [](SceneStage& stage) {
                auto post = stage.post(fixtures::videoPostId, "video");
                stage.push<VideoDetailVC>("VideoDetailVC", [&](VideoDetailVC& screen) { screen.postDetail = post; });
            } },
        { "photo post", { "Main/CarouselDetailVC" },
            [](SceneStage& stage) {
                auto post = stage.post(fixtures::photoPostId, "photo");
                stage.push<CarouselDetailVC>(
                    "CarouselDetailVC", [&](CarouselDetailVC& screen) { screen.postDetail = post; });
            } },
        // The feed's footer spinner shows while the next page may come.
        { "profile feed", { "Main/ProfileVC", "nibs/CollectionReusableView" },
            [](SceneStage& stage) {
                auto answer = stage.homeAnswer(std::string(fixtures::pagedUser));
                stage.push<ProfileVC>("ProfileVC", [&](ProfileVC& screen) {
                    if (answer.profileResponse && answer.profileResponse->userInfo)
                        screen.userInfo = *answer.profileResponse->userInfo;
                });
            } },
        { "presented popup", { "KDPopupStoryboard/KDPopupViewController" },
            [](SceneStage& stage) {
                showPopup(*stage.host, samplePopup(), false);
                stage.driver->advance(1);
            } },
        { "popup overlay", { "nibs/KDPopupView" },
            [](SceneStage& stage) {
                showPopupView(*stage.host, samplePopup(), false, true);
                stage.driver->advance(1);
            } },
        { "promotion", { "nibs/KDPromoteView" },
            [](SceneStage& stage) {
                MoveApp app;
                app.show = true;
                app.title = "Meet Lumen";
                app.description = "Every post you save, in one tidy place.";
                app.appName = "Lumen";
                app.appSubtitle = "Photo & Video";
                app.appURL = "https://apps.example.com/lumen";
                appStatus.moveApp = app;
                showPromoteView(*stage.host);
                stage.driver->advance(1);
            } },
    };
    return cases;
}

// What a person reads or sees drawn by the view itself: a label's text, an image view's picture, a field's text.
bool showsContent(const UIView& view)
{
    if (auto label = dynamic_cast<const UILabel*>(&view))
        return label->text() && !label->text()->empty();
    if (auto image = dynamic_cast<const UIImageView*>(&view))
        return image->image() != nullptr;
    if (auto field = dynamic_cast<const UITextField*>(&view))
        return !field->text().empty() || !field->placeholder().empty() || field->attributedPlaceholder();
    return false;
}

// The views in the order they are painted, with the content views and the hidden ones picked out.
struct PaintedTree {
    std::vector<std::shared_ptr<UIView>> order;
    std::vector<std::size_t> content; // indexes into `order`
    std::vector<std::shared_ptr<UIView>> hidden;
};

void collect(const std::shared_ptr<UIView>& view, PaintedTree& tree)
{
    if (view->isHidden()) {
        tree.hidden.push_back(view);
        return;
    }
    if (view->alpha() <= 0.01)
        return;
    if (showsContent(*view))
        tree.content.push_back(tree.order.size());
    tree.order.push_back(view);
    for (const auto& sub : view->subviews())
        collect(sub, tree);
}

bool hasContentInside(const UIView& view)
{
    if (showsContent(view) || (view.backgroundColor() && view.backgroundColor()->alphaComponent() > 0))
        return true;
    for (const auto& sub : view.subviews())
        if (hasContentInside(*sub))
            return true;
    return false;
}

QRectF qtRect(CGRect rect) { return QRectF(rect.minX(), rect.minY(), rect.width(), rect.height()); }

// The part of a view a person could see: inside the window and every clipping ancestor.
QRectF visiblePart(const UIView& view, const UIWindow& window)
{
    QRectF visible = qtRect(frameInWindow(view)).intersected(qtRect(window.bounds()));
    for (auto up = view.superview(); up; up = up->superview())
        if (up->clipsToBounds())
            visible = visible.intersected(qtRect(frameInWindow(*up)));
    return visible;
}

bool opaque(const UIView& view)
{
    if (!view.backgroundColor() || view.backgroundColor()->alphaComponent() < 0.99)
        return false;
    for (const UIView* v = &view; v; v = v->superview().get())
        if (v->alpha() < 0.99)
            return false;
    return true;
}

// Whether an opaque view painted after the one at `index` (and not inside it) covers its visible part.
bool covered(const PaintedTree& tree, std::size_t index, const QRectF& visible)
{
    const auto& view = tree.order[index];
    for (std::size_t later = index + 1; later < tree.order.size(); ++later) {
        const auto& other = tree.order[later];
        if (!other->isDescendantOf(view.get()) && opaque(*other) && qtRect(frameInWindow(*other)).contains(visible))
            return true;
    }
    return false;
}

// Where hiding a view may change pixels: its frame, its shown descendants' frames and its shadow's reach.
QRect reach(UIView& view, double margin)
{
    QRectF box = qtRect(frameInWindow(view));
    std::function<void(const UIView&)> add = [&](const UIView& v) {
        for (const auto& sub : v.subviews())
            if (!sub->isHidden()) {
                box |= qtRect(frameInWindow(*sub));
                add(*sub);
            }
    };
    add(view);
    if (view.layer()->shadowOpacity() > 0) {
        const double r = view.layer()->shadowRadius();
        const auto offset = view.layer()->shadowOffset();
        box |= box.translated(offset.width, offset.height).adjusted(-r, -r, r, r);
    }
    return pixelBox({ box.x(), box.y(), box.width(), box.height() }, scale, margin);
}

class SceneRender : public testing::TestWithParam<SceneCase> { };

TEST_P(SceneRender, thePictureShowsWhatTheTreeShowsAndNothingItHides)
{
    SceneStage stage;
    GetParam().show(stage);
    auto window = stage.driver->window();
    const QImage picture = stage.render();
    ASSERT_EQ(picture.size(), QSize(375, 812));

    PaintedTree tree;
    collect(window, tree);
    int probed = 0;
    for (std::size_t index : tree.content) {
        const auto& view = tree.order[index];
        const QRectF visible = visiblePart(*view, *window);
        if (visible.width() < 2 || visible.height() < 2 || covered(tree, index, visible))
            continue;
        // Hiding the view takes away pixels inside its frame and nowhere else.
        view->setHidden(true);
        const QImage without = stage.phone->renderSurface(scale);
        view->setHidden(false);
        const auto difference = pictureDifference(picture, without);
        std::ostringstream what;
        view->describe(what);
        EXPECT_GT(difference.pixels, 0) << what.str() << " draws nothing";
        EXPECT_TRUE(reach(*view, 1).contains(difference.box)) << what.str() << " draws outside its frame";
        ++probed;
    }
    EXPECT_GT(probed, 0) << stage.driver->dump();

    // A hidden view draws as little as a transparent one (the layout is left as it is).
    for (const auto& view : tree.hidden) {
        if (!hasContentInside(*view) || std::dynamic_pointer_cast<UIStackView>(view->superview()))
            continue;
        view->setHidden(false);
        const double alpha = view->alpha();
        view->setAlpha(0);
        const QImage transparent = stage.phone->renderSurface(scale);
        view->setAlpha(alpha);
        view->setHidden(true);
        std::ostringstream what;
        view->describe(what);
        EXPECT_EQ(pictureDifference(picture, transparent).pixels, 0) << what.str() << " leaves pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryScene, SceneRender, testing::ValuesIn(sceneCases()), [](const testing::TestParamInfo<SceneCase>& info) {
        std::string name;
        for (char c : info.param.name)
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        return name;
    });

// The table above names every scene file the app ships: a new scene or nib needs its row.
TEST(SceneRenderTable, namesEveryShippedSceneAndNib)
{
    TestLoop loop;
    linkAppClasses();
    std::set<std::string> listed;
    for (const auto& c : sceneCases())
        listed.insert(c.shows.begin(), c.shows.end());
    std::set<std::string> shipped;
    const auto resources = SceneResources::roots().back();
    for (const auto& file : std::filesystem::directory_iterator(resources / "storyboards")) {
        if (file.path().extension() != ".json")
            continue;
        const std::string name = file.path().stem().string();
        auto storyboard = UIStoryboard::load(name);
        ASSERT_TRUE(storyboard) << storyboard.error();
        for (const auto& identifier : storyboard.value()->sceneIdentifiers())
            shipped.insert(name + "/" + identifier);
    }
    for (const auto& file : std::filesystem::directory_iterator(resources / "nibs"))
        if (file.path().extension() == ".json")
            shipped.insert("nibs/" + file.path().stem().string());
    EXPECT_EQ(listed, shipped);
}

// A popup, in either of the kit's ways, and a system alert darken what lies around them.
TEST(PopupDimming, aPopupOrAnAlertDimsTheScreenUnderIt)
{
    struct Case {
        const char* name;
        std::function<void(SceneStage&)> show;
    };
    const Case cases[] = {
        { "presented popup", [](SceneStage& stage) { showPopup(*stage.host, samplePopup(), false); } },
        { "popup overlay", [](SceneStage& stage) { showPopupView(*stage.host, samplePopup(), false, true); } },
        { "alert",
            [](SceneStage& stage) {
                auto alert = UIAlertController::make("Rename", "A new name", UIAlertController::Style::alert);
                alert->addAction(UIAlertAction::make("OK", UIAlertAction::Style::defaultStyle, nullptr));
                stage.host->present(alert, true);
            } },
    };
    for (const auto& c : cases) {
        SceneStage stage;
        stage.host->view()->setBackgroundColor(UIColor::white());
        const CGRect corner { 0, 120, 40, 80 }; // beside any card, under no bar
        const double before = meanBrightness(stage.render(), corner, scale);
        c.show(stage);
        stage.driver->advance(1);
        const double after = meanBrightness(stage.render(), corner, scale);
        EXPECT_GT(before, 250) << c.name;
        EXPECT_LT(after, before - 20) << c.name;
    }
}

} // namespace

namespace {

// Hiding `label` changes pixels over more than one line's height, all inside its frame.
void expectDrawnOnSeveralLines(SceneStage& stage, UILabel& label)
{
    const QImage with = stage.render();
    label.setHidden(true);
    const QImage without = stage.render();
    label.setHidden(false);
    const auto difference = pictureDifference(with, without);
    const double lineHeight = label.sizeThatFits(1e6).height;
    EXPECT_GT(difference.box.height(), 1.5 * lineHeight * scale) << *label.text();
    EXPECT_TRUE(reach(label, 1).contains(difference.box)) << *label.text();
}

const std::string longTitle = "Your post could not be saved to the photo library";
const std::string longMessage = "The library refused the file. Free some space on the device and try the "
                                "save again; the post stays in your history meanwhile.";

} // namespace

// Long titles and messages wrap as on a phone, and the card grows to hold them above its buttons.
TEST(PopupText, alertsAndPopupsWrapTheirTextsAndGrow)
{
    SceneStage stage;
    TextMeasurer::setCurrent(std::make_shared<DesktopTextMeasurer>());
    auto alert = UIAlertController::make(longTitle, longMessage, UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make("OK", UIAlertAction::Style::defaultStyle, nullptr));
    stage.host->present(alert, false);
    stage.driver->settle();
    std::vector<std::shared_ptr<UILabel>> texts;
    std::shared_ptr<UIView> button;
    for (const auto& sub : alert->view()->subviews()) {
        if (auto label = std::dynamic_pointer_cast<UILabel>(sub))
            texts.push_back(label);
        else if (std::dynamic_pointer_cast<UIButton>(sub))
            button = sub;
    }
    ASSERT_EQ(texts.size(), 2u);
    ASSERT_TRUE(button);
    for (const auto& label : texts)
        expectDrawnOnSeveralLines(stage, *label);
    EXPECT_LE(texts[1]->frame().maxY(), button->frame().minY());
    alert->dismiss(false);
    stage.driver->settle();

    KDPopupDataModel data = samplePopup();
    data.title = longTitle;
    data.description = longMessage;
    auto popup = showPopupView(*stage.host, data, false, false);
    stage.driver->settle();
    for (const auto& outlet : { popup->lblTitle.lock(), popup->lblDescription.lock() })
        expectDrawnOnSeveralLines(stage, *outlet);
    EXPECT_LE(popup->lblDescription.lock()->frame().maxY(), popup->buttonStackView.lock()->frame().minY());
    TextMeasurer::setCurrent(nullptr);
}

// The photo post's page dots stand out from the screen behind them: the current one dark, the others grey.
TEST(PageDots, thePhotoPostsDotsStandOutFromTheScreen)
{
    SceneStage stage;
    auto post = stage.post(fixtures::photoPostId, "photo");
    stage.push<CarouselDetailVC>("CarouselDetailVC", [&](CarouselDetailVC& screen) { screen.postDetail = post; });
    auto screen = std::dynamic_pointer_cast<CarouselDetailVC>(stage.navigation->topViewController());
    ASSERT_TRUE(screen);
    auto dots = screen->pageControl.lock();
    ASSERT_TRUE(dots && dots->numberOfPages() > 1);
    const QImage picture = stage.render();
    const QRect box = pixelBox(frameInWindow(*dots), scale);
    int darkest = 255, greys = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const int brightness = qGray(picture.pixel(x, y));
            darkest = std::min(darkest, brightness);
            greys += brightness > 120 && brightness < 215;
        }
    EXPECT_LT(darkest, 90) << "the current page's dot";
    EXPECT_GT(greys, 20) << "the other pages' dots";
}

namespace {
// A picture in five bands across `along` (x or y): black, red, green, blue, black, the black bands an eighth of
// the picture each and the red and blue bands an eighth too, stored as the app stores pictures (base64 JPEG).
std::string bandedPictureText(int width, int height, char along)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double at = along == 'x' ? (x + 0.5) / width : (y + 0.5) / height;
            const int band = static_cast<int>(at * 8);
            const std::uint8_t red = band == 1 ? 255 : 0, green = band >= 2 && band <= 5 ? 255 : 0,
                               blue = band == 6 ? 255 : 0;
            rgba.insert(rgba.end(), { red, green, blue, 255 });
        }
    return base64Encode(*UIImage::fromPixels(width, height, std::move(rgba))->jpegData(0.9));
}

std::shared_ptr<UIImageView> pictureOfSize(const std::shared_ptr<UIView>& view, int width, int height)
{
    if (auto picture = std::dynamic_pointer_cast<UIImageView>(view); picture && picture->image()
        && picture->image()->pixelWidth() == width && picture->image()->pixelHeight() == height)
        return picture;
    for (const auto& sub : view->subviews())
        if (auto found = pictureOfSize(sub, width, height))
            return found;
    return nullptr;
}

std::string colourAt(const QImage& image, CGPoint point, double scale)
{
    const QRgb p = image.pixel(static_cast<int>(point.x * scale), static_cast<int>(point.y * scale));
    auto strong = [](int c) { return c > 170; };
    auto weak = [](int c) { return c < 90; };
    if (strong(qRed(p)) && weak(qGreen(p)) && weak(qBlue(p)))
        return "red";
    if (weak(qRed(p)) && weak(qGreen(p)) && strong(qBlue(p)))
        return "blue";
    if (weak(qRed(p)) && weak(qGreen(p)) && weak(qBlue(p)))
        return "black";
    return "other";
}
} // namespace

// A picture keeps its shape in a frame of another shape: filled and clipped, as every grid and row of the app
// draws covers. A 3:4 cover in a history row's square loses its top and bottom eighths, a square picture in a
// collection's 3:4 tile its sides: the red and blue bands meet the frame's edges, the black ones are cut away.
TEST(PictureAspect, historyRowsAndCollectionTilesFillTheirFramesAndClip)
{
    SceneStage stage;
    const std::string link = "https://www.tiktok.com/@alice/video/7300000000000000001";
    saveHistory({ { "7300000000000000001", "alice", "01.02.2026", link, bandedPictureText(360, 480, 'y') } });
    saveCollections({ { "Trips", { { bandedPictureText(144, 144, 'x'), link } } } });
    struct Case {
        std::string scene;
        int width, height;
        bool acrossY;
    };
    for (const Case& c : { Case { "HistoryVC", 360, 480, true }, Case { "CollectionDetailVC", 144, 144, false } }) {
        stage.push<UIViewController>(c.scene);
        auto picture = pictureOfSize(stage.driver->window(), c.width, c.height);
        ASSERT_TRUE(picture) << c.scene << "\n" << stage.driver->dump();
        const CGRect f = frameInWindow(*picture);
        for (double scale : { 1.0, 2.0 }) {
            const QImage shot = stage.phone->renderSurface(scale);
            // Just inside the two edges the picture is cut at, a sixteenth of the frame in.
            const double inset = (c.acrossY ? f.height() : f.width()) / 16;
            const CGPoint first
                = c.acrossY ? CGPoint { f.midX(), f.minY() + inset } : CGPoint { f.minX() + inset, f.midY() };
            const CGPoint last
                = c.acrossY ? CGPoint { f.midX(), f.maxY() - inset } : CGPoint { f.maxX() - inset, f.midY() };
            EXPECT_EQ(colourAt(shot, first, scale), "red") << c.scene << " at " << scale << "x";
            EXPECT_EQ(colourAt(shot, last, scale), "blue") << c.scene << " at " << scale << "x";
            // Past the frame the cut-away part leaves nothing.
            const CGPoint past
                = c.acrossY ? CGPoint { f.midX(), f.maxY() + 1.5 } : CGPoint { f.maxX() + 1.5, f.midY() };
            EXPECT_NE(colourAt(shot, past, scale), "black") << c.scene << " at " << scale << "x";
        }
        stage.navigation->popViewController(false);
        stage.driver->settle();
    }
}
