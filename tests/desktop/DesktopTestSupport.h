#pragma once

#include "platform/ui/CGGeometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

#include <QImage>
#include <functional>
#include <memory>
#include <string>

class QApplication;

namespace platform {
class UIView;
class UIWindow;
}

// The Qt application of the test process, on the off-screen platform (no display needed); made once.
QApplication& qtApplication();

// The window's points of `view`'s frame.
platform::CGRect frameInWindow(const platform::UIView& view);

// How many pixels of `image` (a surface rendered at `scale`) inside `rect` (points) differ from `other`.
int differingPixels(const QImage& image, const QImage& other, platform::CGRect rect, double scale);
// Whether every pixel that differs between the two images lies inside `rect` (points, with a margin).
bool differencesInside(const QImage& image, const QImage& other, platform::CGRect rect, double scale, double margin);
// Where two pictures of the same size differ: how many pixels, and the box (in pixels) around them.
struct PictureDifference {
    int pixels = 0;
    QRect box;
};
PictureDifference pictureDifference(const QImage& image, const QImage& other);
// The box of points `rect` as pixels of a surface rendered at `scale`, grown by `margin` points.
QRect pixelBox(platform::CGRect rect, double scale, double margin = 0);

// The mean brightness (0-255) of `rect` (points).
double meanBrightness(const QImage& image, platform::CGRect rect, double scale);

// A screen with a long table whose rows offer one trailing action, for drags, swipes and taps.
class TableScreen : public platform::UIViewController,
                    public platform::UITableViewDataSource,
                    public platform::UITableViewDelegate {
public:
    explicit TableScreen(std::size_t rows)
        : rows_(rows)
    {
    }
    std::shared_ptr<platform::UITableView> table;
    std::size_t actionsRun = 0;
    std::size_t selected = 0;

    void viewDidLoad() override;
    std::size_t tableViewNumberOfRowsInSection(platform::UITableView&, std::size_t) override { return rows_; }
    std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
        platform::UITableView& table, const platform::IndexPath& ip) override;
    void tableViewDidSelectRowAtIndexPath(platform::UITableView&, const platform::IndexPath&) override { ++selected; }
    std::shared_ptr<platform::UISwipeActionsConfiguration> tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(
        platform::UITableView&, const platform::IndexPath&) override;

private:
    std::size_t rows_;
};
