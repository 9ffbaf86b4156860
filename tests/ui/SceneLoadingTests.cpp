/*
 * Loads storyboards and nibs from fixture folders through SceneResources and checks two things.
 * Good files must give controllers whose outlets, actions, delegates and cell prototypes are
 * wired. Bad files must fail with errors that name the file, the scene or node, and what is wrong.
 * The fixture adds the "good" folder as a root before each test and clears all roots afterwards,
 * so tests needing other files reset or add roots themselves. The classes the scenes name come
 * from TestScreens.
 */
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestLoop.h"
#include "tests/ui/TestScreens.h"

#include "platform/ui/SceneCheck.h"
#include "platform/ui/SceneResources.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UINib.h"
#include "platform/ui/UIStoryboard.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {

class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override { SceneResources::addRoot(fixturesFolder("good")); }
    void TearDown() override { SceneResources::resetRoots(); }
    TestLoop loop;
};

TEST_F(SceneLoading, SceneBindsOutletsActionsDelegatesAndPrototypesBeforeTheViewLoads)
{
    auto storyboard = UIStoryboard::load("Sample");
    ASSERT_TRUE(storyboard) << storyboard.error();
    // instantiate builds the controller but leaves its view unloaded until the controller is
    // shown.
    auto vc = storyboard.value()->instantiate<SampleVC>("SampleVC");
    ASSERT_TRUE(vc);
    EXPECT_FALSE(vc->isViewLoaded());
    EXPECT_EQ(vc->title(), "Sample");
    EXPECT_EQ(vc->storyboard(), storyboard.value());

    // Showing the controller loads its view, which connects the outlets.
    auto driver = UIDriver::showing(vc);
    auto label = vc->lblTitle.lock();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_EQ(label->font().design(), UIFont::Design::rounded);
    EXPECT_EQ(label->font().weight(), UIFont::Weight::bold);
    // driver.outlet looks a view up by owner and outlet name, unlike driver.view below, which
    // searches by name alone.
    EXPECT_EQ(driver.outlet(*vc, "lblTitle"), label);
    // By name alone the topmost view wins: here a row's label, which lies above the screen's title.
    EXPECT_EQ(driver.view("lblTitle")->outletOwner(), vc->tableView.lock()->cellForRow({ 0, 2 }));

    // The tap reaches btnGoAct through the action the scene wired, with the outlet's own button as
    // sender.
    ASSERT_TRUE(driver.tapButton("Go")) << driver.lastError();
    EXPECT_EQ(vc->goTaps, 1);
    EXPECT_EQ(vc->lastSender, vc->btnGo.lock().get());

    // The comparison converts to UITextFieldDelegate* because SampleVC has several bases and each
    // sits at a different address.
    EXPECT_EQ(vc->textField.lock()->delegate().lock().get(), static_cast<UITextFieldDelegate*>(vc.get()));
    auto table = vc->tableView.lock();
    ASSERT_EQ(table->visibleCells().size(), 3u);
    auto cell = std::dynamic_pointer_cast<SampleCell>(table->cellForRow({ 0, 1 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lblTitle.lock()->text(), "two");
    // awakeFromNib ran exactly once for a cell made from the scene's prototype.
    EXPECT_EQ(cell->awoken, 1);
}

TEST_F(SceneLoading, EachLoadMakesAFreshControllerFromTheSameStoryboard)
{
    auto storyboard = UIStoryboard::load("Sample").value();
    auto first = storyboard->instantiate<SampleVC>("SampleVC");
    auto second = storyboard->instantiate<SampleVC>("SampleVC");
    ASSERT_TRUE(first && second);
    // Each instantiate builds its own controller and its own view.
    EXPECT_NE(first, second);
    EXPECT_NE(first->view(), second->view());
    EXPECT_TRUE(storyboard->instantiate<PlainVC>("PlainVC")->hidesBottomBarWhenPushed());
    auto missing = storyboard->instantiateViewController("NoSuchVC");
    ASSERT_FALSE(missing);
    // The error for an unknown scene names the identifier that was asked for.
    EXPECT_NE(missing.error().find("NoSuchVC"), std::string::npos);
}

TEST_F(SceneLoading, NibFillsItsOwnerAndSendsActionsToIt)
{
    auto card = std::make_shared<SampleCard>();
    // The card is passed as owner. The nib's top view becomes contentView, and the button's action
    // targets the card.
    auto views = loadNibNamed("SampleCard", card);
    ASSERT_TRUE(views) << views.error();
    ASSERT_EQ(views.value().size(), 1u);
    EXPECT_EQ(card->contentView, views.value()[0]);
    ASSERT_TRUE(card->btnClose.lock());
    card->btnClose.lock()->sendActions(UIControlEvents::touchUpInside);
    EXPECT_EQ(card->closes, 1);

    // A SampleFooter owner lacks the card's outlets, so loading fails with an error that names the
    // nib.
    auto wrongOwner = loadNibNamed("SampleCard", std::make_shared<SampleFooter>());
    ASSERT_FALSE(wrongOwner);
    EXPECT_NE(wrongOwner.error().find("SampleCard"), std::string::npos);
}

TEST_F(SceneLoading, FaultsNameTheFileTheNodeAndWhatIsMissing)
{
    // Replaces the good root with the broken fixtures for this test only.
    SceneResources::resetRoots();
    SceneResources::addRoot(fixturesFolder("broken"));
    auto storyboard = UIStoryboard::load("Broken").value();
    struct Case {
        const char* scene;
        std::vector<std::string> expected;
    };
    // Each scene must fail, and its error must contain every listed part.
    const Case cases[] = {
        { "SampleVC", { "Broken.json", "scene SampleVC", "SampleVC declares the outlet btnGo", "not connected" } },
        { "PlainVC", { "Broken.json", "scene PlainVC", "unknown class UIFancyView" } },
        { "SampleCardHost", { "identifier must equal the class name" } },
    };
    for (const auto& c : cases) {
        auto made = storyboard->instantiateViewController(c.scene);
        ASSERT_FALSE(made) << c.scene;
        for (const auto& part : c.expected)
            EXPECT_NE(made.error().find(part), std::string::npos) << made.error();
    }
    // A nib loaded without an owner still fails on an unknown property, and the error gives the
    // path to the view.
    auto badProperty = loadNibNamed("BadProperty", nullptr);
    ASSERT_FALSE(badProperty);
    EXPECT_NE(
        badProperty.error().find("BadProperty.json: views[0]: class UILabel has no property glow"), std::string::npos)
        << badProperty.error();
    auto wrongAction = loadNibNamed("WrongAction", std::make_shared<SampleCard>());
    ASSERT_FALSE(wrongAction);
    EXPECT_NE(wrongAction.error().find("has no action btnShutAct:"), std::string::npos) << wrongAction.error();
}

TEST_F(SceneLoading, SceneCheckPassesGoodFilesAndListsEveryFaultOfBrokenOnes)
{
    // An empty list means no faults. The message calling front() is built only when the check
    // fails, and the list is nonempty then.
    auto good = checkAllScenes({ fixturesFolder("good") });
    EXPECT_TRUE(good.empty()) << good.front();
    auto broken = checkAllScenes({ fixturesFolder("broken") });
    // Three broken scenes and two broken nibs.
    EXPECT_EQ(broken.size(), 5u);
}

TEST_F(SceneLoading, ScenesInTheStoryboardsFolderJoinItAndMayNotRepeatOne)
{
    ScratchFolder root;
    std::filesystem::create_directories(root / "storyboards/Split");
    const std::string scene = R"({ "class": "PlainVC", "view": { "class": "UIView" } })";
    // Split.json lists no scenes inline; the file in the storyboards/Split folder supplies
    // PlainVC.
    std::ofstream(root / "storyboards/Split.json") << R"({ "initialScene": "PlainVC", "scenes": {} })";
    std::ofstream(root / "storyboards/Split/PlainVC.json") << scene;
    SceneResources::addRoot(root.path());

    auto storyboard = UIStoryboard::load("Split");
    ASSERT_TRUE(storyboard) << storyboard.error();
    EXPECT_EQ(storyboard.value()->sceneIdentifiers(), std::vector<std::string> { "PlainVC" });
    EXPECT_TRUE(storyboard.value()->instantiateInitialViewController());

    std::filesystem::create_directories(root / "storyboards/Twice");
    // Twice defines PlainVC both inline and in its folder, and load must reject that.
    std::ofstream(root / "storyboards/Twice.json") << R"({ "scenes": { "PlainVC": )" << scene << "} }";
    std::ofstream(root / "storyboards/Twice/PlainVC.json") << scene;
    auto twice = UIStoryboard::load("Twice");
    ASSERT_FALSE(twice);
    EXPECT_NE(twice.error().find("defined twice"), std::string::npos) << twice.error();
}

} // namespace
