/*
 * Tests AnimationView playback driven by a TestLoop's clock, its placement of the animation inside
 * its frame, the shared cache, and Animation and AnimatedValue parsing. The fixture's view plays
 * growingRing, which lasts 2 s and whose trimEnd rises from 0 to 1. Progress therefore equals
 * trimEnd, and one second of clock over the full range is a progress of 0.5. Each completion
 * appends its flag to ends. The flag is true when a play reaches its end, and false when the play
 * is stopped, paused, replaced, taken out of a window, or has nothing to play.
 */
#include "platform/services/AnimationView.h"
#include "platform/services/AnimationCache.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewTreeDump.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform;

namespace {

// Throws when no shape has the name, so a missing shape fails the test instead of reading a bad
// reference.
const AnimationShape& shapeNamed(const AnimationFrame& frame, const std::string& name)
{
    for (const auto& shape : frame.shapes)
        if (shape.name == name)
            return shape;
    throw std::runtime_error("no shape " + name);
}

// Records the parse error as a test failure and returns nullptr.
std::shared_ptr<const Animation> parse(const std::string& text)
{
    auto animation = Animation::fromJSON(text);
    EXPECT_TRUE(animation) << animation.error();
    return animation ? animation.value() : nullptr;
}

// One ring growing from nothing to the full circle over two seconds.
const char* growingRing = R"({"size": [40, 20], "duration": 2, "shapes": [
    {"name": "ring", "kind": "ring", "center": [20, 10], "radius": 8, "lineWidth": 2, "color": "#FF0000",
     "trimEnd": [{"at": 0, "value": 0}, {"at": 1, "value": 1}]}]})";

class AnimationViewTest : public ::testing::Test {
protected:
    double trimEnd(const AnimationView& view) { return shapeNamed(view.currentFrame(), "ring").trimEnd; }

    TestLoop loop;
    std::shared_ptr<AnimationView> view = std::make_shared<AnimationView>(parse(growingRing));
    std::vector<bool> ends;
    // Records each completion's finished flag, in order.
    AnimationView::Completion record = [this](bool finished) { ends.push_back(finished); };
};

TEST_F(AnimationViewTest, aLoopFollowsTheClockAndEndsCancelledOnlyWhenStopped)
{
    view->play(0, 1, AnimationLoopMode::loop, record);
    EXPECT_TRUE(view->isAnimationPlaying());
    loop.advance(0.5);
    EXPECT_DOUBLE_EQ(view->currentProgress(), 0.25);
    EXPECT_DOUBLE_EQ(trimEnd(*view), 0.25);
    // The clock reaches 0.5 + 21 = 21.5 s in total, which is 10.75 rounds of 2 s, so progress is
    // 0.75.
    loop.advance(2.0 * 10 + 1.0); // ten more rounds and a half
    EXPECT_DOUBLE_EQ(view->currentProgress(), 0.75);
    EXPECT_TRUE(ends.empty()) << "a loop never finishes by itself";

    // Stopping ends the loop once, with false, and resets progress to 0. Further clock time adds
    // no completion.
    view->stop();
    EXPECT_EQ(ends, std::vector<bool> { false });
    EXPECT_FALSE(view->isAnimationPlaying());
    EXPECT_EQ(view->currentProgress(), 0);
    loop.advance(5);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(AnimationViewTest, aSinglePlayFinishesAtItsEndAndPauseKeepsTheProgress)
{
    // The range 0.5 to 1 is half the animation, so 1 s: after 0.5 s progress is 0.75, and the play
    // ends at exactly 1.0 s.
    view->play(0.5, 1, AnimationLoopMode::playOnce, record);
    loop.advance(0.5);
    EXPECT_DOUBLE_EQ(view->currentProgress(), 0.75);
    loop.advance(0.49);
    EXPECT_TRUE(ends.empty());
    loop.advance(0.01);
    EXPECT_EQ(ends, std::vector<bool> { true });
    EXPECT_EQ(view->currentProgress(), 1);
    EXPECT_FALSE(view->isAnimationPlaying());

    // Playing from 1 to 0 runs backwards. After 0.5 s, progress is 1 − 0.25 = 0.75. Pausing ends
    // the play with false and keeps that progress.
    view->play(1, 0, AnimationLoopMode::playOnce, record); // backwards
    loop.advance(0.5);
    view->pause();
    EXPECT_EQ(ends, (std::vector<bool> { true, false }));
    EXPECT_DOUBLE_EQ(view->currentProgress(), 0.75);
    loop.advance(3);
    EXPECT_DOUBLE_EQ(view->currentProgress(), 0.75);
}

TEST_F(AnimationViewTest, aNewPlayOrLeavingTheWindowEndsTheRunningOneCancelled)
{
    view->play(0, 1, AnimationLoopMode::loop, record);
    // Starting a second play ends the first with false.
    view->play(0, 1, AnimationLoopMode::loop, record);
    EXPECT_EQ(ends, std::vector<bool> { false });

    // Played before it is shown, as an overlay is built: joining a window does not end the play.
    auto window = std::make_shared<UIWindow>(CGRect { 0, 0, 375, 812 });
    auto box = std::make_shared<UIView>(CGRect { 0, 0, 100, 100 });
    box->addSubview(view);
    window->addSubview(box);
    loop.advance(1);
    EXPECT_TRUE(view->isAnimationPlaying());
    // Removing the view's ancestor from the window ends the play with false. Progress stays at
    // 0.5, after 1 s of the loop.
    box->removeFromSuperview();
    EXPECT_EQ(ends, (std::vector<bool> { false, false }));
    EXPECT_FALSE(view->isAnimationPlaying());
    EXPECT_DOUBLE_EQ(view->currentProgress(), 0.5);
}

TEST_F(AnimationViewTest, theDumpShowsWhatIsDrawnAtTheCurrentProgress)
{
    view->setFrame({ 0, 0, 100, 100 });
    view->play(0, 1, AnimationLoopMode::loop, record);
    loop.advance(1);
    const auto dump = dumpViewTree(*view);
    EXPECT_NE(dump.find("playing-loop progress=0.5"), std::string::npos) << dump;
    // At progress 0.5 the dump shows the ring trimmed from 0 to 0.5.
    EXPECT_NE(dump.find("ring ring at 20,10 r=8 w=2 trim=0-0.5"), std::string::npos) << dump;
}

TEST_F(AnimationViewTest, theAnimationKeepsItsAspectInsideTheView)
{
    view->setFrame({ 0, 0, 100, 100 });
    view->setContentMode(UIViewContentMode::scaleAspectFit);
    // The 40×20 animation sits in a 100×100 view. Aspect fit scales it by 2.5 to 100×50, centred
    // at y 25. Aspect fill scales it by 5 to 200×100, at x −50. Center keeps it at 40×20, at (30,
    // 40).
    EXPECT_EQ(view->animationRect(), (CGRect { 0, 25, 100, 50 }));
    view->setContentMode(UIViewContentMode::scaleAspectFill);
    EXPECT_EQ(view->animationRect(), (CGRect { -50, 0, 200, 100 }));
    view->setContentMode(UIViewContentMode::center);
    EXPECT_EQ(view->animationRect(), (CGRect { 30, 40, 40, 20 }));
}

TEST_F(AnimationViewTest, theShippedLoadingSpinnerLoopsWithoutAJump)
{
    auto spinner = AnimationView::named("loading");
    ASSERT_TRUE(spinner->animation());
    EXPECT_EQ(spinner->intrinsicContentSize(), (CGSize { 100, 100 }));
    EXPECT_EQ(AnimationCache::shared().animationNamed("loading")->get(), spinner->animation().get())
        << "views share one copy";
    // Where the arc starts and how long it is, as a fraction of the circle.
    auto arc = [&](double progress) {
        const auto frame = spinner->animation()->frameAt(progress);
        const auto& shape = shapeNamed(frame, "arc");
        const double start = std::fmod(shape.rotation / 360 + shape.trimStart, 1.0);
        return std::pair { start, shape.trimEnd - shape.trimStart };
    };
    // Equal start and length at progress 0 and 1 mean the loop shows no jump when it wraps.
    EXPECT_NEAR(arc(0).first, arc(1).first, 1e-9);
    EXPECT_NEAR(arc(0).second, arc(1).second, 1e-9);
    EXPECT_GT(arc(0.5).second, arc(0).second + 0.3) << "the arc grows and shrinks within a round";
    EXPECT_NE(arc(0.25).first, arc(0).first) << "and turns";
}

// An unknown name gives a view with no animation and an empty frame. Its play ends with false once
// the loop is idle. The cache also refuses a name that climbs out of its folder.
TEST(AnimationTest, aMissingAnimationDrawsNothingAndItsPlaysEndCancelled)
{
    TestLoop loop;
    auto view = AnimationView::named("no-such-animation");
    EXPECT_FALSE(view->animation());
    EXPECT_TRUE(view->currentFrame().shapes.empty());
    std::vector<bool> ends;
    view->play(0, 1, AnimationLoopMode::loop, [&](bool finished) { ends.push_back(finished); });
    loop.runUntilIdle();
    EXPECT_EQ(ends, std::vector<bool> { false });
    EXPECT_FALSE(AnimationCache::shared().animationNamed("../settings"));
}

TEST(AnimationTest, keyframesInterpolateWithTheirEasing)
{
    // Before the first key the value holds 10. A key's easing shapes the segment that starts at
    // it. At 0.4 the value is linear, halfway from 10 to 30: 20. At 0.7 the value eases in from
    // the key at 0.6: halfway through the segment it has covered a quarter, so 30 + 20 × 0.25 =
    // 35. At 0.8 the hold keeps 50 until 1, where the value is 0.
    auto value = AnimatedValue::fromJSON(nlohmann::json::parse(R"([
        {"at": 0.2, "value": 10},
        {"at": 0.6, "value": 30, "easing": "easeIn"},
        {"at": 0.8, "value": 50, "easing": "hold"},
        {"at": 1, "value": 0}])"));
    ASSERT_TRUE(value) << value.error();
    struct Case {
        double progress, expected;
    } cases[] = { { 0, 10 }, { 0.2, 10 }, { 0.4, 20 }, { 0.7, 35 }, { 0.8, 50 }, { 0.99, 50 }, { 1, 0 } };
    for (const auto& c : cases)
        EXPECT_NEAR(value->valueAt(c.progress), c.expected, 1e-9) << "at " << c.progress;
}

TEST(AnimationTest, malformedDocumentsAreRefusedWithTheReason)
{
    // The ring's closing brace is left off, so each case can append keys before closing it.
    const std::string ring = R"({"kind": "ring", "center": [1, 1], "radius": 1, "lineWidth": 1, "color": "#000000")";
    struct Case {
        std::string text;
        std::string reason;
    } cases[] = {
        { "[]", "not a JSON object" },
        { R"({"size": [10, 10], "duration": 1, "shapes": []})", "at least one shape" },
        { R"({"size": [10, 0], "duration": 1, "shapes": [)" + ring + "}]}", "\"size\"" },
        { R"({"size": [10, 10], "duration": -1, "shapes": [)" + ring + "}]}", "\"duration\"" },
        { R"({"size": [10, 10], "duration": 1, "loop": true, "shapes": [)" + ring + "}]}", "\"loop\"" },
        { R"({"size": [10, 10], "duration": 1, "shapes": [)" + ring + R"(, "rotaton": 5}]})", "\"rotaton\"" },
        { R"({"size": [10, 10], "duration": 1, "shapes": [{"kind": "ring", "center": [1, 1], "radius": 1,
            "color": "#000000"}]})",
            "lineWidth" },
        { R"({"size": [10, 10], "duration": 1, "shapes": [{"kind": "star", "center": [1, 1], "color": "#000000"}]})",
            "\"kind\"" },
        { R"({"size": [10, 10], "duration": 1, "shapes": [)" + ring
                + R"(, "opacity": [{"at": 0.5, "value": 1}, {"at": 0.5, "value": 0}]}]})",
            "rising order" },
        { R"({"size": [10, 10], "duration": 1, "shapes": [)" + ring + R"(, "scale": [{"at": 2, "value": 1}]}]})",
            "out of range" },
        { R"({"size": [10, 10], "duration": 1, "shapes": [)" + ring + R"(, "color": "blue"}]})", "\"color\"" },
    };
    // Each document must be refused, and the error must contain the expected reason. The cases
    // cover a non-object, no shapes, a zero size, a negative duration, an unknown or misspelt key,
    // a missing lineWidth, an unknown kind, equal keyframe times, a keyframe time above 1, and a
    // colour that is not hex.
    for (const auto& c : cases) {
        auto animation = Animation::fromJSON(c.text);
        ASSERT_FALSE(animation) << c.text;
        EXPECT_NE(animation.error().find(c.reason), std::string::npos) << animation.error();
    }
}

} // namespace
