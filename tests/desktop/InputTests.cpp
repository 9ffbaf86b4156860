// A person's mouse and keyboard on the real window, through Qt's own event simulation.
#include "platform/desktop/ContentPainter.h"
#include "platform/desktop/FieldGeometry.h"
#include "platform/desktop/FontBook.h"
#include "platform/desktop/PhoneWindow.h"
#include "platform/ui/TextCharacters.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TestLoop.h"
#include "uikit/LoadingOverlay.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {
// A white screen with a button at 100,200 sized 150 by 44 and a field at 20,100 sized 300 by 40.
// taps counts the button's touch-up-inside events and edits counts the field's editing-changed
// events, so tests can tell an action that ran from one that did not.
class ButtonScreen : public UIViewController {
public:
    std::shared_ptr<UIButton> button;
    std::shared_ptr<UITextField> field;
    int taps = 0;
    int edits = 0;
    void viewDidLoad() override
    {
        view()->setBackgroundColor(UIColor::white());
        button = std::make_shared<UIButton>();
        button->setFrame({ 100, 200, 150, 44 });
        button->setTitle("Find", UIControlState::normal);
        button->addTarget(sharedAs<ButtonScreen>(), &ButtonScreen::tapped, UIControlEvents::touchUpInside);
        view()->addSubview(button);
        field = std::make_shared<UITextField>();
        field->setFrame({ 20, 100, 300, 40 });
        field->addTarget(sharedAs<ButtonScreen>(), &ButtonScreen::edited, UIControlEvents::editingChanged);
        view()->addSubview(field);
    }
    void tapped() { ++taps; }
    void edited() { ++edits; }
};

template <class Screen> class WindowTest : public testing::Test {
protected:
    explicit WindowTest(std::shared_ptr<Screen> root)
        : screen(std::move(root))
    {
        // The Qt application comes first, since a Qt widget needs one. Then the driver shows the
        // screen, and the phone window wraps the driver's window.
        qtApplication();
        driver = std::make_unique<UIDriver>(UIDriver::showing(screen));
        phone = std::make_unique<PhoneWindow>(driver->window());
        phone->resize(375, 812);
        phone->show();
    }
    // Window points are mapped to widget coordinates through the phone's own mapping and rounded
    // to whole pixels by toPoint, so a click can land up to half a pixel from the point asked for.
    QPoint at(CGPoint point) { return phone->toWidget(point).toPoint(); }
    QPoint centreOf(const UIView& view)
    {
        CGRect f = frameInWindow(view);
        return at({ f.midX(), f.midY() });
    }
    void drag(QPoint from, QPoint to) { dragThrough({ from, to }); }
    // A press at the first point, moves in steps through the others, a release at the last.
    void dragThrough(std::initializer_list<QPoint> points)
    {
        QTest::mousePress(phone.get(), Qt::LeftButton, {}, *points.begin());
        // Each leg between two listed points is split into eight moves, and the eighth lands
        // exactly on the next point. Each move carries the left button among the held buttons, as
        // a real drag does.
        const int steps = 8;
        for (auto from = points.begin(), to = from + 1; to != points.end(); ++from, ++to)
            for (int i = 1; i <= steps; ++i) {
                // The steps count from the leg's start: from (0,0) to (80,40), the third move goes
                // to (30,15).
                QPoint p = *from + (*to - *from) * i / steps;
                QMouseEvent move(QEvent::MouseMove, p, phone->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
                QApplication::sendEvent(phone.get(), &move);
            }
        QTest::mouseRelease(phone.get(), Qt::LeftButton, {}, *(points.end() - 1));
        // Settled after the release, so whatever the release set off has run before the caller
        // checks.
        driver->settle();
    }

    // Declared first so it is destroyed last. Members go in reverse order: the phone window before
    // the driver whose window it shows, then the screen, then the loop.
    TestLoop loop;
    std::shared_ptr<Screen> screen;
    std::unique_ptr<UIDriver> driver;
    std::unique_ptr<PhoneWindow> phone;
};

class ButtonWindowTest : public WindowTest<ButtonScreen> {
protected:
    ButtonWindowTest()
        : WindowTest(std::make_shared<ButtonScreen>())
    {
    }
};

// A field shaped as the find screen's: insets at both ends, a post link wider than the text between them.
class LinkFieldScreen : public UIViewController {
public:
    std::shared_ptr<UITextField> field;
    void viewDidLoad() override
    {
        view()->setBackgroundColor(UIColor::white());
        field = std::make_shared<UITextField>();
        // 311 points wide, with 44 points of left view and 58 of right view, so the text box
        // between them holds less than the pasted link at 15 points and the field must scroll.
        field->setFrame({ 32, 100, 311, 54 });
        field->setFont(UIFont::systemFont(15));
        field->setLeftView(std::make_shared<UIView>(CGRect { 0, 0, 44, 54 }));
        field->setLeftViewMode(UITextFieldViewMode::always);
        field->setRightView(std::make_shared<UIView>(CGRect { 0, 0, 58, 54 }));
        field->setRightViewMode(UITextFieldViewMode::always);
        view()->addSubview(field);
    }
};

class TableWindowTest : public WindowTest<TableScreen> {
protected:
    TableWindowTest()
        : WindowTest(std::make_shared<TableScreen>(10000))
    {
    }
};

// The link pasted into the focused field, and the field as the window shows it, measured as it draws it.
class LinkFieldWindowTest : public WindowTest<LinkFieldScreen> {
protected:
    // Plain ASCII, so its byte count below is also its character count.
    static constexpr const char* link
        = "https://www.tiktok.com/@some.creator.name/video/7312345678901234567?is_from_webapp=1&sender_device=pc";

    LinkFieldWindowTest()
        : WindowTest(std::make_shared<LinkFieldScreen>())
    {
        field = screen->field;
        // Every test of this fixture starts with the field focused by a click and the whole link
        // pasted from the system clipboard with Control-V.
        QGuiApplication::clipboard()->setText(link);
        QTest::mouseClick(phone.get(), Qt::LeftButton, {}, centreOf(*field));
        key(Qt::Key_V, Qt::ControlModifier);
    }
    FieldGeometry shown() const { return FieldGeometry::inBounds(*field); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(phone.get(), key, modifiers); }
    // 999 lies past any caret the link allows, so a missing caret fails a check with a number that
    // can be read.
    std::size_t caret() const { return field->caretPosition().value_or(999); }
    double caretX() const { return shown().xOfCharacter(caret()); }
    // The selection's start and end, printed readably when a check fails.
    using Span = std::pair<std::size_t, std::size_t>;
    Span selection() const
    {
        const auto range = field->selectedTextRange().value_or(UITextRange { 999, 999 });
        return { range.start, range.end };
    }
    // The field's x nearest `x` that lies on a whole point of the window, where a click lands exactly.
    double wholeX(double x) const
    {
        const double left = frameInWindow(*field).minX();
        // The rounding happens in window points, since clicks land on whole ones. With the field's
        // left at 32.5 and x at 100.3, round(132.8) is 133, which gives 100.5.
        return std::round(left + x) - left;
    }
    QPoint atFieldX(double x)
    {
        const CGRect frame = frameInWindow(*field);
        return at({ frame.minX() + x, frame.midY() });
    }
    // The gap a pointer at field x `x` is nearest, found from the characters' boxes as they show.
    std::size_t gapUnder(double x) const
    {
        const FieldGeometry geometry = shown();
        // c steps to the last character whose left edge is at or before x, and then the nearer of
        // the gaps before and after it wins. With gaps at 10, 18 and 26 and x at 21, c stops at 1,
        // and 21 - 18 = 3 beats 26 - 21 = 5, so the answer is gap 1. A tie goes to the later gap.
        std::size_t c = 0;
        while (c + 1 < characterCount(field->text()) && geometry.xOfCharacter(c + 1) <= x)
            ++c;
        return x - geometry.xOfCharacter(c) < geometry.xOfCharacter(c + 1) - x ? c : c + 1;
    }
    bool inSight(double x) const
    {
        const QRectF box = shown().textRect();
        // The caret's whole width must fit in the text box; the 0.01 allows for rounding in the
        // geometry.
        return x >= box.left() - 0.01 && x + FieldGeometry::caretWidth <= box.right() + 0.01;
    }

    std::shared_ptr<UITextField> field;
    const std::size_t length = std::string(link).size();
};
} // namespace

TEST_F(ButtonWindowTest, aClickOnAButtonRunsItsActionAndAClickBesideItDoesNot)
{
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, centreOf(*screen->button));
    EXPECT_EQ(screen->taps, 1);
    // 10 points left of the button's edge at x 100, at a height inside its span from 200 to 244.
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, at({ 90, 222 }));
    EXPECT_EQ(screen->taps, 1);
    // A press that leaves the button before it is released is no tap.
    drag(centreOf(*screen->button), at({ 300, 500 }));
    EXPECT_EQ(screen->taps, 1);
}

TEST_F(ButtonWindowTest, theWindowScaledKeepsClicksOnTheirViews)
{
    phone->resize(750, 1000); // wider than the phone's aspect: bars at the sides
    // at() follows the new scaling. The phone's 375 by 812 is scaled to the height, by about 1.23,
    // to some 462 pixels wide, which leaves about 144 at each side.
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, centreOf(*screen->button));
    EXPECT_EQ(screen->taps, 1);
}

TEST_F(ButtonWindowTest, aClickOnAViewUnderTheLoadingOverlayDoesNothing)
{
    showLoadingOverlay(*screen->view());
    // Settled after showing the overlay and again after removing it, so each click meets the
    // finished state.
    driver->settle();
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, centreOf(*screen->button));
    EXPECT_EQ(screen->taps, 0);
    removeLoadingOverlay(*screen);
    driver->settle();
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, centreOf(*screen->button));
    EXPECT_EQ(screen->taps, 1);
}

TEST_F(ButtonWindowTest, typingReachesTheFocusedFieldWithItsEditingKeys)
{
    // Keys sent before any click have no focused field to reach.
    QTest::keyClicks(phone.get(), "lost");
    EXPECT_EQ(screen->field->text(), "") << "no field has the focus yet";
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, centreOf(*screen->field));
    ASSERT_TRUE(screen->field->isFirstResponder());
    QTest::keyClicks(phone.get(), "dana!");
    QTest::keyClick(phone.get(), Qt::Key_Backspace);
    EXPECT_EQ(screen->field->text(), "dana");
    // Control-A selects the whole text, so Control-C copies all of it and the next typed key
    // replaces the whole selection.
    QTest::keyClick(phone.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(phone.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "dana");
    QTest::keyClicks(phone.get(), "x");
    EXPECT_EQ(screen->field->text(), "x") << "typing replaces the selection";
    // Escape ends editing, and the field gives up first responder.
    QTest::keyClick(phone.get(), Qt::Key_Escape);
    EXPECT_FALSE(screen->field->isFirstResponder());
}

// Delete, Home, End and Shift with the arrows, Home and End edit and select as in any desktop field; Control-X
// cuts to the system clipboard.
TEST_F(ButtonWindowTest, theDesktopEditingKeysMoveSelectAndCut)
{
    auto field = screen->field;
    // 99 stands for no selection; it lies past any index of this short text.
    auto selection = [&] { return field->selectedTextRange().value_or(UITextRange { 99, 99 }); };
    auto key = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(phone.get(), key, modifiers); };
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, centreOf(*field));
    QTest::keyClicks(phone.get(), "abcdef");
    key(Qt::Key_Home);
    key(Qt::Key_Delete);
    EXPECT_EQ(field->text(), "bcdef") << "Delete takes the character after the caret";
    key(Qt::Key_End);
    key(Qt::Key_Delete);
    EXPECT_EQ(field->text(), "bcdef") << "at the end Delete has nothing to take";
    // From "bcdef", End and two Lefts put the caret at 3. Two Shift-Lefts then select 1 to 3 and
    // keep the anchor at 3, so a Shift-Right moves only the start.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (UITextRange { 1, 3 })) << "\"cd\" selected leftwards from the caret";
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (UITextRange { 2, 3 })) << "the moving end comes back; the caret's start stays";
    // Cutting "d" from "bcdef" leaves "bcef" with the caret at 2, and 2 becomes the anchor for the
    // Shift-Home and Shift-End that follow.
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "d");
    EXPECT_EQ(field->text(), "bcef");
    EXPECT_EQ(selection(), (UITextRange { 2, 2 }));
    key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (UITextRange { 0, 2 }));
    key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (UITextRange { 2, 4 })) << "from where the selection began to the end";
    key(Qt::Key_Delete);
    EXPECT_EQ(field->text(), "bc") << "Delete takes the selection";
    key(Qt::Key_Home);
    EXPECT_EQ(selection(), (UITextRange { 0, 0 }));
}

// A text longer than its field shows the end a key moves: the caret, or the moving end of a selection.
TEST_F(ButtonWindowTest, aLongTextKeepsTheMovingEndOfItsSelectionInSight)
{
    auto field = screen->field;
    const std::string link = "https://www.example.com/@dana.photo/video/7300000000000000001?lang=en";
    // Within half a point of the text box counts as showing, which allows for rounding in the
    // scroll.
    auto inSight = [&](std::size_t index) {
        const FieldGeometry geometry = FieldGeometry::inBounds(*field);
        const double x = geometry.xOfCharacter(index);
        return x >= geometry.textRect().left() - 0.5 && x <= geometry.textRect().right() + 0.5;
    };
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, centreOf(*field));
    QTest::keyClicks(phone.get(), link.c_str());
    ASSERT_FALSE(inSight(0)) << "the text is wider than the field";
    QTest::keyClick(phone.get(), Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_TRUE(inSight(0)) << "selected back to the start, the start shows";
    QTest::keyClick(phone.get(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(inSight(link.size()));
    QTest::keyClick(phone.get(), Qt::Key_Home);
    // Home and three Rights leave the caret at 3, the anchor for the Shift-Rights that select
    // through to the end.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(phone.get(), Qt::Key_Right);
    for (std::size_t i = 3; i < link.size(); ++i)
        QTest::keyClick(phone.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(inSight(link.size()));
    // size - 1 Shift-Lefts carry the moving end from the end back to 1, past the anchor at 3. The
    // selection becomes 1 to 3, and its start must scroll back into sight.
    for (std::size_t i = link.size(); i > 1; --i)
        QTest::keyClick(phone.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(field->selectedTextRange().value_or(UITextRange {}), (UITextRange { 1, 3 }));
    EXPECT_TRUE(inSight(1));
}

// Delete and Control-X change the text as typing does: the field's delegate may refuse, and each change sends
// the editing event that a field's length limit and the screens listen to.
TEST_F(ButtonWindowTest, deleteAndCutEditThroughTheFieldAsTypingDoes)
{
    // Refuses every change, so any Delete or cut made after it is set must leave the text, the
    // edit count and the clipboard as they were.
    class Refusing : public UITextFieldDelegate {
    public:
        bool textFieldShouldChangeCharactersInRange(UITextField&, UITextRange, const std::string&) override
        {
            return false;
        }
    };
    auto field = screen->field;
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, centreOf(*field));
    QTest::keyClicks(phone.get(), "abc");
    // One editing event for each typed character.
    ASSERT_EQ(screen->edits, 3);
    QTest::keyClick(phone.get(), Qt::Key_Home);
    QTest::keyClick(phone.get(), Qt::Key_Delete);
    EXPECT_EQ(screen->edits, 4);
    // Delete took "a", so Shift-End from the start selects "bc", which Control-X cuts.
    QTest::keyClick(phone.get(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(phone.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(screen->edits, 5);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "bc");

    QTest::keyClicks(phone.get(), "xyz");
    // The count after "xyz" is the baseline that the refused edits must not move.
    const int edits = screen->edits;
    auto refusing = std::make_shared<Refusing>();
    field->setDelegate(refusing);
    QTest::keyClick(phone.get(), Qt::Key_Home);
    QTest::keyClick(phone.get(), Qt::Key_Delete);
    QTest::keyClick(phone.get(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(phone.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "xyz");
    EXPECT_EQ(screen->edits, edits);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "bc") << "a cut the field refused takes nothing away";
}

TEST_F(ButtonWindowTest, controlVPastesTheSystemClipboardsText)
{
    QGuiApplication::clipboard()->setText("https://www.example.com/@dana/video/7");
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, centreOf(*screen->field));
    QTest::keyClick(phone.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(screen->field->text(), "https://www.example.com/@dana/video/7");
}

TEST_F(ButtonWindowTest, windowActivationMakesTheAppActive)
{
    class Delegate : public UIApplicationDelegate {
    public:
        int activations = 0;
        void applicationDidBecomeActive(UIApplication&) override { ++activations; }
    };
    auto delegate = std::make_shared<Delegate>();
    UIApplication::shared().setDelegate(delegate);
    QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
    // Activate, deactivate, activate: the delegate hears two activations, and the state ends
    // active.
    QApplication::sendEvent(phone.get(), &activate);
    QApplication::sendEvent(phone.get(), &deactivate);
    QApplication::sendEvent(phone.get(), &activate);
    EXPECT_EQ(delegate->activations, 2);
    EXPECT_EQ(UIApplication::shared().applicationState(), UIApplication::State::active);
    // UIApplication::shared() is one object for the whole test process, so it is reset before the
    // next test uses it.
    UIApplication::shared().reset();
}

TEST_F(TableWindowTest, aDragScrollsALongTableAndMakesOnlyTheVisibleCells)
{
    const auto table = screen->table;
    const std::size_t madeAtStart = table->cellsCreated();
    // 812 points over 60-point rows is about 13.5 rows, so at most 15 cells, with a partly shown
    // row at each end.
    EXPECT_LE(madeAtStart, 15u); // 812 points of 60-point rows
    for (int i = 0; i < 20; ++i)
        drag(at({ 180, 700 }), at({ 180, 100 }));
    EXPECT_NEAR(table->contentOffset().y, 20 * 600, 1);
    EXPECT_LE(table->cellsCreated(), madeAtStart + 2);
    EXPECT_EQ(screen->selected, 0u) << "a drag is no tap";
    // The wheel scrolls too, and never past the top.
    QWheelEvent up(at({ 180, 400 }), phone->mapToGlobal(at({ 180, 400 })), {}, QPoint(0, 120 * 1000), Qt::NoButton, {},
        Qt::NoScrollPhase, false);
    // A wheel delta of 120 is one notch. A thousand notches up is far more than the 12000 points
    // scrolled down, and the offset stops at 0.
    QApplication::sendEvent(phone.get(), &up);
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(TableWindowTest, aRowSwipeShowsItsActionWhichAClickRuns)
{
    // Rendered at scale 1, so a pixel here is a window point. x 365 is 10 points in from the right
    // edge, inside the action.
    QImage before = phone->renderSurface(1);
    drag(at({ 300, 90 }), at({ 150, 90 })); // row 1 (60...120)
    ASSERT_TRUE(screen->table->swipedRow());
    EXPECT_EQ(screen->table->swipedRow()->row, 1u);
    QImage after = phone->renderSurface(1);
    EXPECT_EQ(after.pixel(375 - 10, 90), QColor(255, 59, 48).rgb()) << "the red action at the row's end";
    EXPECT_EQ(before.pixel(375 - 10, 90), qRgb(255, 255, 255));
    // The centre of the revealed action, half its width in from the right edge.
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, at({ 375 - ContentPainter::swipeActionWidth / 2, 90 }));
    driver->settle();
    EXPECT_EQ(screen->actionsRun, 1u);
    EXPECT_FALSE(screen->table->swipedRow());
    EXPECT_EQ(screen->selected, 0u);
    // Without a swipe open, a click selects the row.
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, at({ 100, 150 }));
    EXPECT_EQ(screen->selected, 1u);
}

// A click in a field puts the caret where it lands, also in a field not yet focused; a drag selects.
TEST_F(ButtonWindowTest, aClickPlacesTheCaretAndADragSelects)
{
    auto field = screen->field;
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, centreOf(*field));
    QTest::keyClicks(phone.get(), "abcdef");
    // Escape first, so the next click lands in a field that is not editing.
    QTest::keyClick(phone.get(), Qt::Key_Escape);
    const CGRect frame = frameInWindow(*field);
    auto gapAfter = [&](const char* prefix) {
        // The gap after a prefix is found by measuring the prefix in the field's font from the
        // field's left edge, which takes the text to begin there.
        const double x = frame.minX() + FontBook::shared().metrics(field->font()).horizontalAdvance(prefix);
        return at({ x, frame.midY() });
    };
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, gapAfter("abc"));
    QTest::keyClicks(phone.get(), "X");
    EXPECT_EQ(field->text(), "abcXdef");
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, gapAfter("a"));
    QTest::keyClicks(phone.get(), "Y");
    EXPECT_EQ(field->text(), "aYbcXdef") << "a click in the focused field moves the caret";

    // Dragged from after "aYbcXde" back to after "aY", so the characters passed over are "bcXde",
    // which Control-C copies.
    drag(gapAfter("aYbcXde"), gapAfter("aY"));
    QTest::keyClick(phone.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "bcXde");
}

// The arrows move the caret through the text that shows; the text moves only when the caret would leave the
// box, and only as far as brings it back to the edge.
TEST_F(LinkFieldWindowTest, theArrowsMoveTheCaretAcrossTheShownTextAndScrollOnlyAtTheEdges)
{
    key(Qt::Key_End);
    const QRectF box = shown().textRect();
    const double endScroll = shown().scroll();
    ASSERT_GT(endScroll, 0) << "the link is wider than the field";
    EXPECT_NEAR(caretX() + FieldGeometry::caretWidth, box.right(), 0.01) << "End shows the caret at the right edge";
    // Counts the characters whose left edge shows in the box at End. The caret can step back over
    // each of these without moving the text.
    std::size_t shownBeforeTheEnd = 0;
    for (std::size_t i = 0; i < length; ++i)
        shownBeforeTheEnd += shown().xOfCharacter(i) >= box.left() ? 1 : 0;
    std::size_t pressesInPlace = 0;
    // Each Left moves the caret one character's width. If that would take it past the box's left
    // edge, the caret stops at the edge and the text scrolls by the overshoot: a caret at 110 with
    // width 8 and the edge at 105 ends at 105, with 3 points less scroll.
    for (std::size_t at = length; at > 0; --at) {
        const double x = caretX(), scroll = shown().scroll();
        const double width = shown().xOfCharacter(at) - shown().xOfCharacter(at - 1);
        key(Qt::Key_Left);
        ASSERT_EQ(caret(), at - 1);
        const double wouldBe = x - width;
        if (wouldBe >= box.left())
            ++pressesInPlace;
        ASSERT_NEAR(caretX(), std::max(wouldBe, box.left()), 0.01)
            << "the caret moves one character's width, and no further than the left edge; at " << at - 1;
        ASSERT_NEAR(shown().scroll(), scroll - std::max(0.0, box.left() - wouldBe), 0.01)
            << "the text moves only by what the caret would pass the edge; at " << at - 1;
    }
    EXPECT_EQ(pressesInPlace, shownBeforeTheEnd) << "the caret walks every gap that showed before the text moves";
    EXPECT_GT(pressesInPlace, 15u);
    EXPECT_EQ(shown().scroll(), 0);
    // Walking right again, the caret stops short of the right edge by its own width and the text
    // scrolls instead, so it ends where End left it.
    for (std::size_t at = 0; at < length; ++at) {
        const double x = caretX();
        const double width = shown().xOfCharacter(at + 1) - shown().xOfCharacter(at);
        key(Qt::Key_Right);
        ASSERT_NEAR(caretX(), std::min(x + width, box.right() - FieldGeometry::caretWidth), 0.01) << "at " << at + 1;
    }
    EXPECT_NEAR(shown().scroll(), endScroll, 0.01) << "back at the end, the text shows as End showed it";
}

// A click puts the caret in the gap nearest the pointer, as the text shows, and moves no text; a second click at
// the same spot changes nothing.
TEST_F(LinkFieldWindowTest, aClickPutsTheCaretOnTheCharacterUnderThePointerAndScrollsNothing)
{
    const struct {
        const char* where;
        double across; // of the shown text's width, from its left edge
        bool setFromCode; // put in once editing began, as the find screen's Paste button does, not by keys
    } cases[] = { { "the middle", 0.5, false }, { "near the left edge", 0.04, false }, { "a third in", 0.33, false },
        { "near the right edge", 0.96, false }, { "the middle of a text set from code", 0.5, true } };
    for (const auto& c : cases) {
        // Each case starts from a known state: End in the pasted link, or, for the last case, the
        // link set from code after Escape and a fresh click.
        if (c.setFromCode) {
            key(Qt::Key_Escape);
            QTest::mouseClick(phone.get(), Qt::LeftButton, {}, centreOf(*field));
            field->setText(std::string(link));
        } else
            key(Qt::Key_End);
        const QRectF box = shown().textRect();
        const double scroll = shown().scroll();
        // Rounded to a whole window point so the click lands exactly at x. The expected gap is
        // taken from the characters' boxes before any click.
        const double x = wholeX(box.left() + c.across * box.width());
        const std::size_t under = gapUnder(x);
        // A second click at the same spot must give the same caret and scroll as the first.
        for (int click = 1; click <= 2; ++click) {
            QTest::mouseClick(phone.get(), Qt::LeftButton, {}, atFieldX(x));
            EXPECT_EQ(caret(), under) << c.where << ", click " << click;
            EXPECT_NEAR(shown().scroll(), scroll, 0.01) << c.where << ", click " << click;
            // 10 points of leeway, since the caret sits in a gap rather than right under the
            // pointer.
            EXPECT_NEAR(caretX(), x, 10) << c.where << ", click " << click << ": the caret shows under the pointer";
        }
    }
}

// A drag selects the characters it passes over; Shift with the arrows, Home and End then grows the selection at
// its moving end, which stays in sight.
TEST_F(LinkFieldWindowTest, aDragSelectsTheCharactersPassedOverAndShiftGrowsThemInSight)
{
    key(Qt::Key_End);
    const double scroll = shown().scroll();
    const double fieldLeft = frameInWindow(*field).minX();
    // Window x 280 and 200 turned into field x. The drag runs leftwards, so from is the anchor and
    // to is the moving end where the caret ends.
    const std::size_t from = gapUnder(280 - fieldLeft), to = gapUnder(200 - fieldLeft);
    ASSERT_GT(from, to + 5);
    drag(at({ 280, frameInWindow(*field).midY() }), at({ 200, frameInWindow(*field).midY() }));
    EXPECT_EQ(selection(), Span(to, from)) << "exactly the characters between 280 and 200";
    EXPECT_EQ(caret(), to);
    EXPECT_NEAR(shown().scroll(), scroll, 0.01);
    for (int i = 1; i <= 5; ++i) {
        key(Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_EQ(selection(), Span(to - i, from));
        EXPECT_TRUE(inSight(caretX())) << "the moving end shows after " << i << " presses";
        EXPECT_TRUE(inSight(shown().xOfCharacter(from))) << "the selection's other end stays in sight";
    }
    // Shift-Home keeps from as the anchor and takes the moving end to 0. Shift-End then runs from
    // that anchor to the end, so the selection becomes from to length.
    key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(selection(), Span(0, from));
    EXPECT_EQ(shown().scroll(), 0) << "the start shows";
    key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(selection(), Span(from, length));
    EXPECT_TRUE(inSight(caretX()));
    // A drag out past the box's left edge goes on selecting what was hidden there, and brings it into sight;
    // back in the box, the text stays where the drag brought it.
    key(Qt::Key_End);
    const double y = frameInWindow(*field).midY();
    // The gap at the box's left edge at End; anything before it was hidden when the drag began.
    const std::size_t leftmostShown = gapUnder(shown().textRect().left());
    // Released 2 points inside the field's left edge, over the left view and beyond the text box.
    drag(at({ 280, y }), at({ fieldLeft + 2, y }));
    EXPECT_EQ(selection().second, from);
    EXPECT_LT(selection().first, leftmostShown);
    EXPECT_TRUE(inSight(caretX()));
    key(Qt::Key_End);
    // Out past the edge and back to 200. The text keeps the scroll the excursion gave, so it ends
    // less scrolled than at End, with the caret under 200.
    dragThrough({ at({ 280, y }), at({ fieldLeft + 2, y }), at({ 200, y }) });
    EXPECT_LT(shown().scroll(), scroll);
    EXPECT_EQ(caret(), gapUnder(200 - fieldLeft)) << "the caret under the pointer where the drag ended";
    EXPECT_EQ(selection().second, from);
    // In a field not editing, which shows its start, a drag selects what it passed over there.
    key(Qt::Key_Escape);
    // After Escape the field is not editing and shows its start, so these gaps are measured on
    // unscrolled text.
    const std::size_t start = gapUnder(200 - fieldLeft), end = gapUnder(120 - fieldLeft);
    drag(at({ 200, frameInWindow(*field).midY() }), at({ 120, frameInWindow(*field).midY() }));
    EXPECT_EQ(selection(), Span(end, start));
    EXPECT_EQ(shown().scroll(), 0);
}

// Typing at the end keeps the caret at the right edge; a text made shorter, a field made wider or the end of
// editing leaves no empty room after the text.
TEST_F(LinkFieldWindowTest, editsAndResizesKeepTheTextAgainstTheRightEdgeAndTheEndOfEditingShowsTheStart)
{
    // The text box's place is fixed by the field's frame and side views, so it serves the checks
    // until the frame changes.
    const QRectF box = shown().textRect();
    auto endAtRightEdge = [&] { return shown().xOfCharacter(length) + FieldGeometry::caretWidth; };
    for (const char* typed : { "&", "x", "y" }) {
        const double scroll = shown().scroll();
        // Each character typed at the end scrolls the text further and keeps the caret against the
        // right edge.
        QTest::keyClicks(phone.get(), typed);
        EXPECT_NEAR(caretX() + FieldGeometry::caretWidth, box.right(), 0.01) << "typed " << typed;
        EXPECT_GT(shown().scroll(), scroll);
    }
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Backspace);
    EXPECT_NEAR(caretX() + FieldGeometry::caretWidth, box.right(), 0.01) << "the text slides right as it shortens";
    for (int i = 0; i < 12; ++i)
        key(Qt::Key_Left);
    const double caretBefore = caretX();
    key(Qt::Key_Delete);
    EXPECT_EQ(field->text().size(), length - 1);
    EXPECT_NEAR(shown().xOfCharacter(length - 1) + FieldGeometry::caretWidth, box.right(), 0.01)
        << "no room is left after the text's end";
    EXPECT_GT(caretX(), caretBefore) << "the text before the caret moves right to fill the room";

    field->setText(std::string(link));
    key(Qt::Key_Left); // the caret off the end, in sight
    const double scroll = shown().scroll();
    // 40 points wider: the text slides right until its end meets the box's right edge, so the
    // scroll shrinks.
    field->setFrame({ 32, 100, 351, 54 });
    driver->settle();
    EXPECT_NEAR(endAtRightEdge(), shown().textRect().right(), 0.01) << "a wider field shows more, no empty room";
    EXPECT_LT(shown().scroll(), scroll);
    // 160 points wide, then back to the fixture's 311, settling after each change so the layout
    // has run.
    field->setFrame({ 32, 100, 160, 54 });
    driver->settle();
    EXPECT_TRUE(inSight(caretX())) << "a narrower field keeps the caret in sight";
    field->setFrame({ 32, 100, 311, 54 });
    driver->settle();

    key(Qt::Key_Escape);
    EXPECT_EQ(shown().scroll(), 0) << "a field not editing shows its start";
    EXPECT_EQ(shown().xOfCharacter(0), box.left());
    // 30 points into the text's start, on a whole window point. The gap is worked out while the
    // field still shows its start.
    const double x = wholeX(box.left() + 30);
    const std::size_t under = gapUnder(x);
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, atFieldX(x));
    EXPECT_EQ(caret(), under) << "a click into the field lands on the text as it showed";
    EXPECT_EQ(shown().scroll(), 0);
    // Control-A and then "x" replace the link with one character, which fits, so nothing scrolls.
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(phone.get(), "x");
    EXPECT_EQ(shown().scroll(), 0) << "a text that fits shows whole";
}

namespace {
// A tab whose navigation stack holds a first screen and two pushed on it.
class StackWindowTest : public WindowTest<UITabBarController> {
protected:
    StackWindowTest()
        : WindowTest(std::make_shared<UITabBarController>())
    {
        // first, second and third come from their member initializers, which run after the base
        // constructor and before this body.
        navigation = UINavigationController::withRoot(first);
        navigation->tabBarItem()->setTitle("Home");
        auto other = std::make_shared<UIViewController>();
        other->tabBarItem()->setTitle("Other");
        screen->setViewControllers({ navigation, other }, false);
        // Pushed without animation and then settled, so each test starts with third on top of the
        // stack.
        for (auto& pushed : { second, third }) {
            pushed->view()->setBackgroundColor(UIColor::white());
            navigation->pushViewController(pushed, false);
        }
        driver->settle();
    }
    std::shared_ptr<UIViewController> first = std::make_shared<UIViewController>(),
                                      second = std::make_shared<UIViewController>(),
                                      third = std::make_shared<UIViewController>();
    std::shared_ptr<UINavigationController> navigation;
};
} // namespace

// The screen follows a drag from the left edge; let go short of half the width it comes back, past it the
// stack goes back one screen.
TEST_F(StackWindowTest, aDragFromTheLeftEdgeMovesTheScreenAndGoesBackOnlyPastHalfTheWidth)
{
    // Pressed 4 points from the left edge, then moved to 40 and to 100, so the top screen follows
    // 96 points right: the 100 - 4 that the pointer moved.
    QTest::mousePress(phone.get(), Qt::LeftButton, {}, at({ 4, 400 }));
    for (double x : { 40.0, 100.0 }) {
        QMouseEvent move(
            QEvent::MouseMove, at({ x, 400 }), phone->mapToGlobal(at({ x, 400 })), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(phone.get(), &move);
    }
    auto shown = UIViewAnimation::presentation(*third->view());
    ASSERT_TRUE(shown) << "the top screen follows the finger";
    EXPECT_NEAR(shown->frame().minX(), 96, 1);
    // Released at 100, short of half of 375 (187.5), so after the transition third is still on
    // top.
    QTest::mouseRelease(phone.get(), Qt::LeftButton, {}, at({ 100, 400 }));
    driver->advance(UINavigationController::transitionDuration);
    EXPECT_EQ(navigation->topViewController(), third);

    // 375 × 0.4 = 150 falls short of half. The next drag, to 375 × 0.7 = 262.5, passes it and pops
    // third back to second.
    drag(at({ 4, 400 }), at({ 375 * 0.4, 400 }));
    driver->advance(UINavigationController::transitionDuration);
    EXPECT_EQ(navigation->topViewController(), third) << "released short of half the width";

    drag(at({ 4, 400 }), at({ 375 * 0.7, 400 }));
    driver->advance(UINavigationController::transitionDuration);
    EXPECT_EQ(navigation->topViewController(), second);
}

TEST_F(StackWindowTest, aClickOnTheSelectedTabTakesItsStackBackToTheFirstScreen)
{
    const CGRect bar = frameInWindow(*screen->tabBar());
    // A quarter of the bar's width is the middle of its left half, where the first of the two tabs
    // sits, the one holding the stack.
    QTest::mouseClick(phone.get(), Qt::LeftButton, {}, at({ bar.minX() + bar.width() / 4, bar.midY() }));
    driver->settle();
    // Settled so the click's effects run. The pop is still animating then, and it finishes after
    // one transition duration.
    EXPECT_TRUE(navigation->isTransitioning()) << "animated";
    driver->advance(UINavigationController::transitionDuration);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(screen->selectedIndex(), 0u);
}

// A sheet closes when pulled down by its top far enough, or with Escape; an alert over it keeps Escape.
TEST_F(ButtonWindowTest, aSheetClosesWithAPullDownOrEscape)
{
    auto present = [&] {
        auto sheet = std::make_shared<UIViewController>();
        screen->present(sheet, true);
        // Half a second lets the presentation finish before the test reads the sheet's frame.
        driver->advance(0.5);
        return sheet;
    };
    auto sheet = present();
    const CGRect frame = frameInWindow(*sheet->view());
    // 8 points below the sheet's top, where the pull begins.
    const CGPoint grabber { frame.midX(), frame.minY() + 8 };
    // A 60-point pull falls short. The later pull of half the sheet's height goes far enough to
    // close it.
    drag(at(grabber), at({ grabber.x, grabber.y + 60 }));
    driver->advance(0.5);
    EXPECT_EQ(screen->presentedViewController(), sheet) << "a short pull springs back";
    drag(at(grabber), at({ grabber.x, grabber.y + frame.height() / 2 }));
    driver->advance(0.5);
    EXPECT_FALSE(screen->presentedViewController());

    sheet = present();
    QTest::keyClick(phone.get(), Qt::Key_Escape);
    driver->advance(0.5);
    EXPECT_FALSE(screen->presentedViewController());

    sheet = present();
    auto alert = UIAlertController::make("Name", std::nullopt, UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::make("OK", UIAlertAction::Style::defaultStyle, nullptr));
    // The alert is presented on the sheet, so Escape goes to the alert and the sheet stays.
    sheet->present(alert, true);
    driver->advance(0.5);
    QTest::keyClick(phone.get(), Qt::Key_Escape);
    driver->advance(0.5);
    EXPECT_EQ(screen->presentedViewController(), sheet) << "Escape is the alert's";
}

// A row's action stands as tall as the card the row shows, not the row's whole height.
TEST_F(TableWindowTest, aSwipeActionStandsAsTallAsTheRowsCard)
{
    auto cell = screen->table->cellForRow({ 0, 1 });
    ASSERT_TRUE(cell);
    // Row 1 spans 60 to 120, and the card sits 8 points down and is 44 tall, so it covers 68 to
    // 112.
    auto card = std::make_shared<UIView>(CGRect { 16, 8, 343, 44 });
    card->setBackgroundColor(UIColor::rgb(0.9, 0.9, 0.95));
    cell->contentView()->addSubview(card);
    drag(at({ 300, 90 }), at({ 150, 90 })); // row 1 (60...120), its card 68...112
    ASSERT_TRUE(screen->table->swipedRow());
    const QImage after = phone->renderSurface(1);
    EXPECT_EQ(after.pixel(375 - 40, 90), QColor(255, 59, 48).rgb());
    // y 63 and y 116 fall in the row but off the card, and x 335 is 40 points in from the right,
    // inside the action.
    EXPECT_NE(after.pixel(375 - 40, 63), QColor(255, 59, 48).rgb()) << "above the card";
    EXPECT_NE(after.pixel(375 - 40, 116), QColor(255, 59, 48).rgb()) << "below the card";
}
