/*
 * Builds the app's three tabs when the controller loads. Each tab's screen comes from the
 * storyboard this controller was made from and is wrapped in a ZPNavigationController with
 * untinted tab images and an empty title. Each layout pass centres the items and draws a light
 * grey border around the bar. The item titles are styled through the shared tab-item appearance
 * rather than per item.
 */
#include "app/ZPTabBarController.h"

#include "app/ZPNavigationController.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITabBarItem.h"
#include "uikit/Colors.h"

#include <iostream>

using namespace platform;

QV_REGISTER_CLASS(ZPTabBarController, UITabBarController) { }

namespace {
// Always-original rendering keeps the image's own colours instead of the bar's tint. A missing
// asset gives null, and the item then has no image.
std::shared_ptr<UIImage> untintedImage(const std::string& name)
{
    auto image = UIImage::named(name);
    return image ? image->withRenderingMode(UIImage::RenderingMode::alwaysOriginal) : nullptr;
}
} // namespace

void ZPTabBarController::viewDidLoad()
{
    UITabBarController::viewDidLoad();
    // The order of this list is the tab order: find, collections, history.
    setViewControllers({ makeFindTab(), makeCollectionsTab(), makeHistoryTab() }, false);
    styleTabBarItemTitles();
}

void ZPTabBarController::viewDidLayoutSubviews()
{
    UITabBarController::viewDidLayoutSubviews();
    auto bar = tabBar();
    bar->setItemPositioning(UITabBar::ItemPositioning::centered);
    bar->layer()->setBorderWidth(1);
    bar->layer()->setBorderColor(UIColor::rgb255(239, 239, 239));
}

std::shared_ptr<ZPNavigationController> ZPTabBarController::makeFindTab()
{
    return makeTab("FindVC", "tabbar-home-unselected", "tabbar-home-selected");
}

std::shared_ptr<ZPNavigationController> ZPTabBarController::makeCollectionsTab()
{
    return makeTab("CollectionsVC", "tabbar-collections-unselected", "tabbar-collections-selected");
}

std::shared_ptr<ZPNavigationController> ZPTabBarController::makeHistoryTab()
{
    return makeTab("HistoryVC", "tabbar-history-unselected", "tabbar-history-selected");
}

std::shared_ptr<ZPNavigationController> ZPTabBarController::makeTab(
    const std::string& identifier, const std::string& image, const std::string& selectedImage)
{
    auto board = storyboard();
    // Only a storyboard-made controller has a board to look the identifier up in. Otherwise the
    // tab is left out and a console line says so.
    if (!board) {
        std::cerr << "ZPTabBarController was not made from a storyboard; the tab " << identifier << " is left out\n";
        return nullptr;
    }
    auto screen = board->instantiateViewController(identifier);
    // A scene that cannot be made prints the board's error, and the tab is left out.
    if (!screen) {
        std::cerr << screen.error() << '\n';
        return nullptr;
    }
    auto container = std::make_shared<ZPNavigationController>();
    container->setRootViewController(screen.value());
    container->statusBarStyle = UIStatusBarStyle::lightContent;
    container->setTitle("");
    container->tabBarItem()->setImage(untintedImage(image));
    container->tabBarItem()->setSelectedImage(untintedImage(selectedImage));
    return container;
}

void ZPTabBarController::styleTabBarItemTitles()
{
    UIFont font = UIFont::systemFont(14, UIFont::Weight::bold);
    // The rounded design is used when the system has it; otherwise the plain bold system font of
    // size 14 stays.
    if (auto rounded = font.fontDescriptor().withDesign(UIFontDescriptor::Design::rounded))
        font = UIFont::fromDescriptor(*rounded, 14);
    // Set on the shared appearance, so the titles apply to every tab item, not only to this
    // controller's.
    auto& appearance = UITabBarItem::appearance();
    appearance.setTitleTextAttributes({ font, Colors::PrimaryGray() }, UIControlState::normal);
    appearance.setTitleTextAttributes({ font, Colors::PrimaryDark() }, UIControlState::selected);
}
