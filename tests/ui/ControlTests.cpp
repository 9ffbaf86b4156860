/*
 * Tests for single controls: a button's per-state title, color and image lookups, and
 * target-action dispatch with weak targets. Also covered are text field editing through the
 * driver, with a delegate that filters input and a target that caps the length on each edit, side
 * views shown by mode, and a root tap recognizer that ends editing. The last test checks stack
 * view layout with a hidden view, page control clamping and spinner visibility. Controls that need
 * a window are shown through UIDriver inside a plain view controller, and the fixture resets the
 * shared application after each test.
 */
#include "tests/support/TestLoop.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/TextCharacters.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class Controls : public ::testing::Test {
protected:
    // Resetting the shared application drops windows the driver created, so none carry into the
    // next test.
    void TearDown() override { UIApplication::shared().reset(); }
    TestLoop loop;
};

TEST_F(Controls, ButtonStateValuesFallBackToNormal)
{
    auto button = std::make_shared<UIButton>();
    button->setTitle("Save", UIControlState::normal);
    button->setTitle("Saving", UIControlState::disabled);
    button->setTitleColor(UIColor::rgb255(254, 48, 64), UIControlState::normal);
    // No image view exists until an image is set.
    EXPECT_FALSE(button->imageView());
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), "Saving");
    EXPECT_EQ(button->titleLabel()->text(), "Saving");
    // Only the normal state has a title color, so the disabled button uses its own title but falls
    // back to the normal color.
    EXPECT_EQ(button->titleLabel()->textColor(), UIColor::rgb255(254, 48, 64));
    button->setEnabled(true);
    button->setSelected(true);
    // The selected state has no title of its own, so the normal title is used.
    EXPECT_EQ(button->currentTitle(), "Save");
    button->setImage(UIImage::filled(2, 2, 0, 0, 0), UIControlState::normal);
    ASSERT_TRUE(button->imageView());
    EXPECT_EQ(button->imageView()->image(), button->image(UIControlState::normal));
    button->setImage(nullptr, UIControlState::normal);
    // Setting a nil image for the normal state leaves no current image.
    EXPECT_FALSE(button->currentImage());
}

// Receiver that records which action reached it; tapped notes whether a sender was passed.
class Target : public NSObject {
public:
    std::vector<std::string> calls;
    void tapped(UIButton* sender) { calls.push_back(sender ? "tapped by button" : "tapped"); }
    void changed() { calls.push_back("changed"); }
};

TEST_F(Controls, TargetsByMethodAndByNameAndActionObjectsRunInOrderAndTargetsAreWeak)
{
    // Registers Target by name with a "named:" action, so a target added by action name can be
    // resolved when actions are sent.
    ClassRegistry::shared().define("Target", "NSObject", nullptr);
    ClassRegistry::shared().extend("Target").actions["named:"]
        = [](NSObject& t, NSObject*) { static_cast<Target&>(t).calls.push_back("named"); };
    auto target = std::make_shared<Target>();
    auto button = std::make_shared<UIButton>();
    button->addTarget(target, &Target::tapped, UIControlEvents::touchUpInside);
    button->addTarget(target, "named:", UIControlEvents::touchUpInside);
    button->addTarget(target, "named:", UIControlEvents::touchUpInside); // once only
    button->addTarget(target, &Target::changed, UIControlEvents::valueChanged);
    auto action = UIAction::make("", nullptr, "", [&](UIAction&) { target->calls.push_back("action"); });
    button->addAction(action, UIControlEvents::touchUpInside);
    button->sendActions(UIControlEvents::touchUpInside);
    // Dispatch follows registration order: the method target, then the named action once despite
    // being added twice, then the action object; changed does not run because valueChanged was
    // never sent.
    EXPECT_EQ(target->calls, (std::vector<std::string> { "tapped by button", "named", "action" }));
    EXPECT_EQ(button->actionsForTarget(target.get(), UIControlEvents::touchUpInside),
        (std::vector<std::string> { "", "named:" }));

    std::weak_ptr<Target> weak = target;
    button->removeAction(action, UIControlEvents::touchUpInside);
    EXPECT_EQ(button->actionCount(), 0u);
    target.reset();
    EXPECT_TRUE(weak.expired()) << "a control does not keep its targets alive";
    // Sends again after the target is freed; nothing further is asserted.
    button->sendActions(UIControlEvents::touchUpInside);
}

// Keeps a field to a number of characters on every edit, as a maximum-length helper would.
class Limiter : public NSObject {
public:
    // Counted by characterCount, in characters rather than bytes.
    std::size_t limit = 24;
    void check(UITextField* field)
    {
        if (characterCount(field->text()) <= limit)
            return;
        // The selection is saved before the text is cut and set again afterwards.
        auto selection = field->selectedTextRange();
        field->setText(characterSubstring(field->text(), 0, limit));
        field->setSelectedTextRange(selection);
    }
};

// Delegate that refuses any replacement containing an ASCII digit and counts return presses.
class RefusesDigits : public UITextFieldDelegate {
public:
    int returns = 0;
    bool textFieldShouldChangeCharactersInRange(UITextField&, UITextRange, const std::string& text) override
    {
        return text.find_first_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldReturn(UITextField&) override
    {
        ++returns;
        return true;
    }
};

TEST_F(Controls, TextFieldEditsThroughTheKeyboardAskTheDelegateAndSendEditingChanged)
{
    auto vc = std::make_shared<UIViewController>();
    auto driver = UIDriver::showing(vc);
    auto field = std::make_shared<UITextField>();
    field->setFrame({ 10, 100, 300, 40 });
    vc->view()->addSubview(field);
    auto limiter = std::make_shared<Limiter>();
    field->addTarget(limiter, &Limiter::check, UIControlEvents::editingChanged);
    auto delegate = std::make_shared<RefusesDigits>();
    field->setDelegate(delegate);

    std::string thirty(30, 'a');
    ASSERT_TRUE(driver.paste(field, thirty)) << driver.lastError();
    EXPECT_EQ(field->text(), std::string(24, 'a'));
    // Pasting 30 characters triggers the limiter, which cuts the text to 24, and the caret is
    // expected at the end, {24, 24}.
    EXPECT_EQ(field->selectedTextRange(), (UITextRange { 24, 24 }));

    ASSERT_TRUE(driver.clear(field));
    // Emoji and combined letters count as one character each.
    std::string emoji;
    // 25 copies of a multibyte sequence; the limiter keeps 24, which shows it cuts by characters,
    // not bytes.
    for (int i = 0; i < 25; ++i)
        emoji += "\xF0\x9F\x98\x80";
    ASSERT_TRUE(driver.type(field, emoji));
    EXPECT_EQ(characterCount(field->text()), 24u);
    EXPECT_EQ(characterCount("e\xCC\x81"), 1u);

    ASSERT_TRUE(driver.clear(field));
    ASSERT_TRUE(driver.type(field, "a1b"));
    // The whole string "a1b" would be refused, so getting "ab" shows that typing offers the text
    // to the delegate piece by piece and only the digit is dropped.
    EXPECT_EQ(field->text(), "ab");
    // Code that sets the text is not trimmed and sends nothing.
    field->setText(thirty);
    EXPECT_EQ(field->text(), thirty);
    ASSERT_TRUE(driver.pressReturn(field));
    EXPECT_EQ(delegate->returns, 1);
    EXPECT_TRUE(vc->view()->endEditing(true));
    EXPECT_FALSE(field->isFirstResponder());
    // endEditing(true) resigns the field, which then has no selection.
    EXPECT_FALSE(field->selectedTextRange());
}

TEST_F(Controls, SideViewsShowByModeAndRootTapRecognizerEndsEditing)
{
    auto vc = std::make_shared<UIViewController>();
    auto driver = UIDriver::showing(vc);
    auto field = std::make_shared<UITextField>();
    field->setFrame({ 10, 100, 300, 40 });
    vc->view()->addSubview(field);
    field->setLeftView(std::make_shared<UIView>(CGRect { 0, 0, 44, 40 }));
    field->setLeftViewMode(UITextFieldViewMode::always);
    field->setRightView(std::make_shared<UIView>(CGRect { 0, 0, 58, 40 }));
    field->setRightViewMode(UITextFieldViewMode::whileEditing);
    driver.settle();
    EXPECT_EQ(field->leftView()->superview(), field);
    // whileEditing keeps the right view out of the field until editing starts.
    EXPECT_FALSE(field->rightView()->superview());
    ASSERT_TRUE(driver.tap(field));
    // Once editing, the right view sits at the field's right edge: 300 - 58 = 242.
    EXPECT_EQ(field->rightView()->frame(), (CGRect { 242, 0, 58, 40 }));

    auto tap = std::make_shared<UITapGestureRecognizer>();
    // A weak capture keeps the recognizer's closure from holding the root view alive.
    std::weak_ptr<UIView> root = vc->view();
    tap->addTarget([root](UIGestureRecognizer&) {
        if (auto r = root.lock())
            r->endEditing(true);
    });
    vc->view()->addGestureRecognizer(tap);
    auto label = std::make_shared<UILabel>();
    label->setFrame({ 10, 300, 100, 20 });
    vc->view()->addSubview(label);
    // Tapping the label reaches the root's recognizer, which ends editing.
    ASSERT_TRUE(driver.tap(label)) << driver.lastError();
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(Controls, StackPageControlAndSpinnerLayOutAndClamp)
{
    auto stack = std::make_shared<UIStackView>();
    stack->setFrame({ 0, 0, 270, 500 });
    // Four arranged views of heights 1, 48, 1 and 48; the third is hidden below.
    for (double height : { 1.0, 48.0, 1.0, 48.0 }) {
        auto v = std::make_shared<UIView>();
        stack->addArrangedSubview(v);
        heightAnchor(v).constraintEqualToConstant(height)->setActive(true);
    }
    stack->arrangedSubviews()[2]->setHidden(true);
    stack->layoutIfNeeded();
    // The hidden view takes no space: the second view starts at 1, the fourth at 1 + 48 = 49, and
    // the content length is 1 + 48 + 48 = 97.
    EXPECT_EQ(stack->arrangedSubviews()[1]->frame(), (CGRect { 0, 1, 270, 48 }));
    EXPECT_EQ(stack->arrangedSubviews()[3]->frame(), (CGRect { 0, 49, 270, 48 }));
    EXPECT_EQ(stack->contentLength(), 97);

    UIPageControl pages;
    pages.setNumberOfPages(4);
    // Page 9 of 4 clamps to the last, 3; shrinking to 2 pages then clamps it to 1.
    pages.setCurrentPage(9);
    EXPECT_EQ(pages.currentPage(), 3);
    pages.setNumberOfPages(2);
    EXPECT_EQ(pages.currentPage(), 1);

    UIActivityIndicatorView spinner;
    // The spinner is hidden while it is not animating.
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isHidden());
}

} // namespace
