/*
 * Runs the first tab's find screen: it registers the outlets and actions, styles the link field
 * and keeps its Paste and Clear buttons and right padding in step with the pasteboard and the
 * typed text. Find checks the text, then asks the backend either for one post's detail (limited
 * mode) or through requestHome (full mode), and when offline shows a connection popup whose retry
 * goes through later. The app-became-active observer is added on each appearance and removed on
 * disappearance, so clipboard rechecks come only while the screen is on show. Popups raised before
 * the view has a window wait in waitingPopups_ until viewDidAppear.
 */
#include "screens/find/FindVC.h"

#include "backend/NetworkUtil.h"
#include "backend/Reachability.h"
#include "backend/URLValidation.h"
#include "data/LocalStorage.h"
#include "data/StatusBase.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/URL.h"
#include "platform/services/UIPasteboard.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "screens/find/HomeRouter.h"
#include "screens/find/PostDetailRoad.h"
#include "screens/histories/UserHistoryVC.h"
#include "uikit/FeedbackMail.h"
#include "uikit/LoadingOverlay.h"
#include "uikit/PopupPresentation.h"

#include <iostream>
#include <utility>

using namespace platform;

QV_REGISTER_CLASS(FindVC, BaseVC)
{
    c.outlet("lblTitle", &FindVC::lblTitle)
        .outlet("topView", &FindVC::topView)
        .outlet("textField", &FindVC::textField)
        .outlet("btnFind", &FindVC::btnFind)
        .outlet("btnPaste", &FindVC::btnPaste)
        .outlet("btnHistory", &FindVC::btnHistory)
        .outlet("btnClear", &FindVC::btnClear)
        .outlet("imgLogoView", &FindVC::imgLogoView)
        .outlet("btnMail", &FindVC::btnMail)
        .action("btnFindAct:", &FindVC::btnFindAct)
        .action("btnPasteAct:", &FindVC::btnPasteAct)
        .action("btnClearAct:", &FindVC::btnClearAct)
        .action("btnHistoryAct:", &FindVC::btnHistoryAct)
        .action("btnSupportAct:", &FindVC::btnSupportAct);
}

namespace {
// Name of the notification watched between viewWillAppear and viewWillDisappear.
constexpr const char* becomeAppActive = "BecomeAppActive";
// Room kept free at the field's ends: the left margin, and on the right nothing, one button or the wider Paste.
constexpr double leftInset = 44;
constexpr double insetBare = 12;
constexpr double insetClear = 58;
// Paste's inset applies when the pasteboard holds a valid link that differs from the field;
// Clear's when the field has text; the bare one when it has none.
constexpr double insetPaste = 76;

// The single button of showMessage's popups.
KDPopupButtonModel localizedOK()
{
    return { Bundle::main().localizedString("OK"), KDPopupColor::blue, KDPopupWeight::bold, {} };
}

// Empty view used only to pad an end of the text field.
std::shared_ptr<UIView> blankView(double width, double height)
{
    return std::make_shared<UIView>(CGRect { 0, 0, width, height });
}

// An empty string stands in for a pasteboard without text, so callers can validate and compare it
// directly.
std::string pasteboardText() { return UIPasteboard::generalPasteboard().string().value_or(""); }

// False both when no history could be loaded and when it is empty, which hides the history button.
bool hasStoredUsers()
{
    const auto stored = loadUserHistory();
    return stored && !stored->empty();
}
} // namespace

// Drops every registration of this screen, including the becomeAppActive one if viewWillDisappear
// never ran.
FindVC::~FindVC() { NotificationCenter::defaultCenter().removeObserver(this); }

void FindVC::viewDidLoad()
{
    BaseVC::viewDidLoad();
    // Launch promotions come first; the history and clipboard checks then set the buttons before
    // the first appearance.
    checkLaunchPromotions();
    updateHistoryButton();
    checkClipboard();
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(sharedAs<FindVC>(), &FindVC::dismissKeyboard);
    view()->addGestureRecognizer(tap);
    if (auto field = textField.lock()) {
        // Makes this screen the field's delegate, so the Return key reaches textFieldShouldReturn.
        field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(sharedAs<FindVC>()));
        field->setReturnKeyType(UIReturnKeyType::go);
        // Each edit reruns checkClipboard, so Paste and Clear follow the field's text as it is
        // typed.
        field->addTarget(sharedAs<FindVC>(), &FindVC::urlDidChangedWith_textField, UIControlEvents::editingChanged,
            "urlDidChangedWith_textField:");
    }
}

void FindVC::viewWillAppear(bool animated)
{
    BaseVC::viewWillAppear(animated);
    styleTextField();
    // History may have changed on a pushed screen, so the button is refreshed on every appearance.
    applyFindTitles();
    updateHistoryButton();
    auto& center = NotificationCenter::defaultCenter();
    // One registration at a time, however the appearance calls pair up.
    center.removeObserver(this, becomeAppActive);
    // Captured weakly, so the registration does not keep the screen alive.
    center.addObserver(this, becomeAppActive, [weak = weakAs<FindVC>()](const Notification& notification) {
        if (auto alive = weak.lock())
            alive->applicationDidBecomeActiveWithNotification(notification);
    });
}

void FindVC::viewDidAppear(bool animated)
{
    BaseVC::viewDidAppear(animated);
    // The queue is emptied before showing: a popup that has to wait again goes into the fresh
    // member, not the list being walked.
    auto waiting = std::exchange(waitingPopups_, {});
    for (const auto& data : waiting)
        showFindPopup(data);
    // The pasteboard may have changed while the screen was away.
    checkClipboard();
}

void FindVC::viewWillDisappear(bool animated)
{
    BaseVC::viewWillDisappear(animated);
    NotificationCenter::defaultCenter().removeObserver(this, becomeAppActive);
}

void FindVC::applicationDidBecomeActiveWithNotification(const Notification&)
{
    auto navigation = navigationController();
    // Only when this screen is what its navigation controller shows; otherwise the check waits for
    // viewDidAppear.
    if (navigation && std::dynamic_pointer_cast<FindVC>(navigation->visibleViewController()))
        checkClipboard();
}

void FindVC::applyFindTitles()
{
    // Full mode also accepts a username, so the prompt says so.
    if (auto label = lblTitle.lock())
        label->setText(
            appStatus.isFullMode() ? "Please insert TikTok Video Link or username" : "Please insert TikTok Video Link");
    if (auto button = btnFind.lock())
        button->setTitle("Find", UIControlState::normal);
    if (auto button = btnPaste.lock())
        button->setTitle("Paste", UIControlState::normal);
}

void FindVC::styleTextField()
{
    auto field = textField.lock();
    if (!field)
        return;
    // Padding takes the field's current height, so it is rebuilt on each appearance.
    field->setLeftView(blankView(leftInset, field->frame().height()));
    field->setLeftViewMode(UITextFieldViewMode::always);
    const auto& layer = field->layer();
    layer->setShadowColor(UIColor::black());
    layer->setShadowOpacity(0.14f);
    layer->setShadowOffset({ 0, 0 });
    layer->setShadowRadius(4);
    // Left unmasked so the shadow can be drawn outside the field's bounds.
    layer->setMasksToBounds(false);
    field->setAttributedPlaceholder(NSAttributedString { "https://vm.tiktok.com/ZMabc123…",
        TextAttributes { std::nullopt, UIColor::rgb(130 / 255.0, 129 / 255.0, 136 / 255.0, 1) } });
}

void FindVC::updateHistoryButton()
{
    if (auto button = btnHistory.lock())
        button->setHidden(!appStatus.isFullMode() || !hasStoredUsers());
}

void FindVC::setRightInset(double width)
{
    if (auto field = textField.lock()) {
        // Each call replaces the previous right view with a new blank one.
        field->setRightView(blankView(width, field->frame().height()));
        field->setRightViewMode(UITextFieldViewMode::always);
    }
}

std::string FindVC::fieldText() const
{
    auto field = textField.lock();
    return field ? field->text() : std::string();
}

void FindVC::checkClipboard()
{
    const std::string pasted = pasteboardText();
    const std::string text = fieldText();
    auto paste = btnPaste.lock();
    auto clear = btnClear.lock();
    auto show = [&](bool pasteShown, bool clearShown, double inset) {
        if (paste)
            paste->setHidden(!pasteShown);
        if (clear)
            clear->setHidden(!clearShown);
        setRightInset(inset);
    };
    // For example, a valid link on the pasteboard that is already in the field shows Clear only
    // with 58 points; a different field text shows Paste only with 76.
    if (isValidURL(pasted)) {
        if (text == pasted)
            show(false, true, insetClear);
        else
            show(true, false, insetPaste);
        return;
    }
    if (text.empty())
        show(false, false, insetBare);
    else
        show(false, true, insetClear);
    // Keyword promotions come only from non-link pasteboard text, and not once showedAppPromote is
    // set.
    if (showedAppPromote)
        return;
    if (auto promotion = findAppPromote(pasted))
        showAppPromote(*promotion);
}
void FindVC::btnFindAct() { onFindPressed(); }

void FindVC::btnPasteAct()
{
    if (auto field = textField.lock())
        field->setText(pasteboardText());
    // The field now matches the pasteboard, so for a valid link Paste hides and Clear shows.
    checkClipboard();
}

void FindVC::btnClearAct()
{
    if (auto field = textField.lock())
        field->setText(std::string());
    checkClipboard();
}

void FindVC::btnHistoryAct()
{
    auto navigation = navigationController();
    auto board = storyboard();
    // Without a navigation controller or storyboard the button does nothing.
    if (!navigation || !board)
        return;
    if (auto history = board->instantiate<UserHistoryVC>("UserHistoryVC"))
        navigation->pushViewController(history, true);
}

// Hands the field's current text to the feedback mail along with 3.
void FindVC::btnSupportAct() { sendFeedback(*this, 3, fieldText()); }

void FindVC::dismissKeyboard() { view()->endEditing(true); }

void FindVC::urlDidChangedWith_textField() { checkClipboard(); }

bool FindVC::textFieldShouldReturn(UITextField& field)
{
    // Return ends editing and then takes the same path as the Find button.
    field.resignFirstResponder();
    onFindPressed();
    return true;
}

void FindVC::onFindPressed()
{
    view()->endEditing(true);
    if (Reachability::isConnectedToNetwork()) {
        find();
        return;
    }
    // The retry runs find again only if the screen still exists when the popup's button is tapped.
    showPopup(*this, connectionErrorPopup(*this, later([](FindVC& screen) { screen.find(); })), false);
}

void FindVC::showMessage(const std::string& title)
{
    showFindPopup({ title, "", { localizedOK() }, KDBackgroundStyle::light });
}

void FindVC::showFindPopup(const KDPopupDataModel& data)
{
    // Not loaded or not in a window yet: queued for viewDidAppear.
    if (!isViewLoaded() || !view()->window()) {
        waitingPopups_.push_back(data);
        return;
    }
    // Over whatever the screen presents now; while another popup is on show this one waits for its turn.
    UIViewController* host = this;
    // Walks the presentation chain to the topmost presented controller.
    while (auto presented = host->presentedViewController())
        host = presented.get();
    showPopup(*host, data, false);
}

void FindVC::find()
{
    const std::string text = fieldText();
    if (text.empty()) {
        showMessage("Please insert TikTok URL or username.");
        return;
    }
    if (!appStatus.isFullMode()) {
        // The substring test is case-sensitive: a whole link written with "TIKTOK" in capitals is
        // refused here.
        if (!isWholeLink(text) || text.find("tiktok") == std::string::npos) {
            showMessage("Please insert TikTok post URL.");
            return;
        }
        showLoadingOverlay(*view());
        NetworkUtil::requestPostDetail(text, postDetailCompletion(*this, text));
        return;
    }
    // In full mode a promotion keyword takes precedence over any request.
    if (auto promotion = findAppPromote(text)) {
        showAppPromote(*promotion);
        return;
    }
    if (Reachability::isConnectedToNetwork()) {
        requestHome(*this, text);
        return;
    }
    // The retry sends the text read at the time of the press, not whatever the field holds when it
    // is tapped.
    auto again = later([text](FindVC& screen) { requestHome(screen, text); });
    showPopup(*this, connectionErrorPopup(*this, std::move(again)), false);
}

std::function<void()> FindVC::later(std::function<void(FindVC&)> step)
{
    // The step is moved into the closure, so the caller's copy is left empty.
    return [weak = weakAs<FindVC>(), step = std::move(step)] {
        if (auto alive = weak.lock())
            step(*alive);
    };
}

void FindVC::openLinkText(const std::string& text)
{
    // Text that URL cannot parse opens nothing.
    if (auto url = URL::fromString(text))
        UIApplication::shared().openURL(*url);
}
