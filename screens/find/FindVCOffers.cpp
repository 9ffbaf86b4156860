/*
 * Decides which offers the find screen shows, all read from appStatus. At launch,
 * checkLaunchPromotions either defers the move-app promotion to the main queue or goes straight to
 * checkUpdateAndMaintenance, and the promotion hands over to that same step once it is shown or
 * skipped. That step runs the update check and then the maintenance notice. For a text,
 * findAppPromote picks a matching promotion and showAppPromote presents it.
 */
#include "screens/find/FindVC.h"

#include "data/StatusBase.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UITabBarController.h"
#include "uikit/AppVersion.h"
#include "uikit/KDPromoteView.h"
#include "uikit/PopupPresentation.h"

// The find screen's offers: the keyword promotions of the pasteboard and of Find, and the launch offers (the
// move-app promotion, the update prompt and the maintenance notice).

using namespace platform;

std::optional<AppPromote> FindVC::findAppPromote(const std::string& text)
{
    // Every promotion is tested and a later match overwrites an earlier one, so the last match
    // wins: with keywords "ab" then "b" and the text "abc", the second is returned. A promotion
    // without a keyword is tested with the literal "text".
    std::optional<AppPromote> found;
    for (const auto& promotion : appStatus.appPromote.value_or(std::vector<AppPromote> {})) {
        const std::string keyword = promotion.keyword.value_or("text");
        // An empty keyword would be found in every text and so stand in front of every Find; it matches nothing.
        if (!keyword.empty() && text.find(keyword) != std::string::npos)
            found = promotion;
    }
    return found;
}

void FindVC::showAppPromote(const AppPromote& promotion)
{
    // Set before the popup opens. Cancel carries no action, and Download opens the promotion's
    // appBundle.
    showedAppPromote = true;
    KDPopupDataModel data { promotion.title.value_or(""), promotion.description.value_or(""),
        { { "Download", KDPopupColor::blue, KDPopupWeight::bold, [promotion] { openAppPromote(promotion); } },
            { "Cancel", KDPopupColor::blue, KDPopupWeight::medium, {} } },
        KDBackgroundStyle::light };
    showFindPopup(data);
}

void FindVC::openAppPromote(const AppPromote& promotion) { openLinkText(promotion.appBundle.value_or("")); }

void FindVC::checkLaunchPromotions()
{
    const auto& moveApp = appStatus.moveApp;
    // Shown only when both flags are present and true; a missing flag counts as false.
    if (moveApp && moveApp->show.value_or(false) && moveApp->showToAllUsers.value_or(false)) {
        DispatchQueue::main().async(later([](FindVC& screen) { screen.showMoveApp(); }));
        return;
    }
    checkUpdateAndMaintenance();
}

void FindVC::showMoveApp()
{
    const auto& moveApp = appStatus.moveApp;
    if (moveApp && moveApp->dontShowID
        && UserDefaults::standardUserDefaults().boolean(KDPromoteView::dontShowKey(*moveApp->dontShowID))) {
        checkUpdateAndMaintenance();
        return;
    }
    if (auto tabs = tabBarController())
        showPromoteView(*tabs, later([](FindVC& screen) { screen.checkUpdateAndMaintenance(); }));
}

void FindVC::checkUpdateAndMaintenance()
{
    checkForUpdate();
    const auto& notice = appStatus.baseMaintenanceText;
    if (notice && !notice->empty())
        showMessage(*notice);
}

void FindVC::checkForUpdate()
{
    const auto& lastVersion = appStatus.lastVersion;
    // Skips only when the status names a version that is empty or equal to the running one; a
    // status without lastVersion still gets the prompt.
    if (lastVersion && (lastVersion->empty() || *lastVersion == appVersion()))
        return;
    auto tabs = tabBarController();
    if (!tabs)
        return;
    KDPopupDataModel data { "Update Available", "Please update the app to use the new features.",
        { { "Update", KDPopupColor::blue, KDPopupWeight::bold, openStorePage },
            { "Cancel", KDPopupColor::blue, KDPopupWeight::thin, {} } },
        KDBackgroundStyle::light };
    showPopupView(*tabs, data, false, true);
}

void FindVC::openStorePage() { openLinkText(Settings::shared().string("storePageURL")); }
