/*
 * Tests the maximum-length helper on UITextField. A UIDriver types, pastes and clears the text the
 * way a user would, and the limit counts user-perceived characters. Text is trimmed only after
 * user edits; text set by code and text already present when the limit is set are left alone. When
 * pasting past the limit, the first characters and the caret position are kept. A negative limit
 * blocks all input, and scene JSON can set the limit by property name.
 */
#include "platform/ui/SceneResources.h"
#include "platform/ui/TextCharacters.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UINib.h"
#include "platform/ui/UITextField.h"
#include "tests/support/ScratchFolder.h"
#include "tests/uikit/PopupScreen.h"
#include "uikit/UITextFieldMaxLength.h"

#include <fstream>
#include <limits>

using namespace platform;

namespace {
// The result is piece joined times times over; times 0 gives an empty text.
std::string repeat(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

class MaxLength : public PopupScreen {
protected:
    // Each test gets a fresh field on the popup screen's view, with a frame, for the driver to
    // edit.
    MaxLength()
    {
        field = std::make_shared<UITextField>();
        field->setFrame({ 20, 100, 300, 40 });
        screen->view()->addSubview(field);
    }
    std::shared_ptr<UITextField> field;
    UIDriver driver;
};

TEST_F(MaxLength, pastingPastTheLimitKeepsTheFirstCharactersAndTheSelection)
{
    setMaxLength(*field, 24);
    // A 30-character paste against a limit of 24 keeps the first 24 characters, "a" through "x",
    // and leaves the caret at 24.
    ASSERT_TRUE(driver.paste(field, "abcdefghijklmnopqrstuvwxyz0123")) << driver.lastError();
    EXPECT_EQ(field->text(), "abcdefghijklmnopqrstuvwx");
    EXPECT_EQ(field->selectedTextRange(), (UITextRange { 24, 24 }));

    // Pasting in the middle: the caret stays after the pasted text instead of jumping to the end.
    ASSERT_TRUE(driver.clear(field));
    // With 20 characters and the caret at 5, pasting 10 would give 30. The trim keeps 24: "01234",
    // then the 10 pasted, then 9 of the 15 that followed, with the caret at 5 + 10 = 15.
    ASSERT_TRUE(driver.type(field, "0123456789ABCDEFGHIJ"));
    field->setSelectedTextRange(UITextRange { 5, 5 });
    ASSERT_TRUE(driver.paste(field, "abcdefghij"));
    EXPECT_EQ(field->text(), "01234abcdefghij56789ABCD");
    EXPECT_EQ(field->selectedTextRange(), (UITextRange { 15, 15 }));
}

TEST_F(MaxLength, countsUserPerceivedCharacters)
{
    setMaxLength(*field, 24);
    // Flags, families joined by zero-width joiners, skin tones and combining accents are one character each.
    const std::string pieces[] = { "🇩🇪", "👨‍👩‍👧‍👦", "👍🏽", "é", "😀" };
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece);
        ASSERT_TRUE(driver.clear(field));
        // 24 copies of a multi-unit piece fit exactly, since each copy counts as one character.
        ASSERT_TRUE(driver.paste(field, repeat(piece, 24)));
        EXPECT_EQ(field->text(), repeat(piece, 24)) << "24 are accepted whole";
        ASSERT_TRUE(driver.type(field, piece));
        EXPECT_EQ(field->text(), repeat(piece, 24)) << "the 25th is cut";
        EXPECT_EQ(characterCount(field->text()), 24u);
    }
}

TEST_F(MaxLength, onlyUserEditsTrim)
{
    const std::string longName(30, 'x');
    // A field with no limit reports the largest int64_t.
    EXPECT_EQ(maxLength(*field), std::numeric_limits<std::int64_t>::max());
    ASSERT_TRUE(driver.paste(field, longName));
    EXPECT_EQ(field->text(), longName) << "a field without a limit is never trimmed";

    setMaxLength(*field, 24);
    EXPECT_EQ(maxLength(*field), 24);
    EXPECT_EQ(field->text(), longName) << "setting the limit leaves the text";
    field->setText(longName + "y");
    EXPECT_EQ(field->text(), longName + "y") << "text set by code stays";
    // Deleting one of the 31 characters leaves 30, and this user edit then trims the text to 24.
    ASSERT_TRUE(field->deleteBackward()) << "a user edit";
    EXPECT_EQ(field->text(), std::string(24, 'x'));

    // Setting it again replaces the value and still trims once per edit.
    setMaxLength(*field, 3);
    // 24 "x" plus the typed "z" is 25 characters, which trims to the new limit of 3: "xxx".
    ASSERT_TRUE(driver.type(field, "z"));
    EXPECT_EQ(field->text(), "xxx");
}

TEST_F(MaxLength, negativeLimitAllowsNothing)
{
    // With a limit of -1, typing "a" leaves the text empty.
    setMaxLength(*field, -1);
    ASSERT_TRUE(driver.type(field, "a"));
    EXPECT_EQ(field->text(), "");
}

TEST_F(MaxLength, sceneFilesSetItByName)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "nibs");
    std::ofstream(scratch / "nibs" / "NameField.json") << R"({"views": [{"class": "UITextField",
        "properties": {"maxLength": 24, "borderWidth": 1.5, "borderColor": "#FF0000"}}]})";
    // The scratch root is added only for this load and removed right after, so no other test finds
    // "NameField".
    SceneResources::addRoot(scratch.path());
    auto views = UINib::load("NameField").value()->instantiate(nullptr);
    SceneResources::resetRoots();
    // On failure, views.error() is printed with the assertion.
    ASSERT_TRUE(views) << views.error();
    auto named = std::dynamic_pointer_cast<UITextField>(views.value().at(0));
    ASSERT_TRUE(named);
    EXPECT_EQ(maxLength(*named), 24);
    EXPECT_EQ(named->layer()->borderWidth(), 1.5);
    EXPECT_EQ(named->layer()->borderColor(), UIColor::rgb255(255, 0, 0));
    named->setFrame({ 20, 200, 300, 40 });
    screen->view()->addSubview(named);
    ASSERT_TRUE(driver.paste(named, std::string(30, 'n')));
    EXPECT_EQ(named->text(), std::string(24, 'n'));
}
} // namespace
