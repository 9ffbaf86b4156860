#pragma once

#include "platform/ui/UITabBarController.h"

#include <memory>
#include <string>

class ZPNavigationController;

// The app's frame once the launch is over: three tabs (find, collections, saved-posts history), each a
// navigation container around its screen from the storyboard.
class ZPTabBarController : public platform::UITabBarController {
public:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<ZPNavigationController> makeFindTab();
    std::shared_ptr<ZPNavigationController> makeCollectionsTab();
    std::shared_ptr<ZPNavigationController> makeHistoryTab();

    // The rounded bold title font of the tab items, grey when normal and dark when selected (for every item).
    static void styleTabBarItemTitles();

private:
    std::shared_ptr<ZPNavigationController> makeTab(
        const std::string& identifier, const std::string& image, const std::string& selectedImage);
};
