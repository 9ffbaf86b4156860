/*
 * Helpers for tests that run the platform's UI in a Qt application on the off-screen platform and
 * check what it draws. Point rectangles become pixel rectangles by scaling, flooring the origin
 * and ceiling the size; the pixel checks then compare or sum pixels inside them. TableScreen is
 * its own table's data source and delegate, and it counts row selections and runs of the one
 * trailing swipe action it offers, so tests can read those counts after driving the window.
 */
#include "tests/desktop/DesktopTestSupport.h"

#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

using namespace platform;

QApplication& qtApplication()
{
    // argc and argv are static because a QApplication keeps using them for its whole life.
    static int argc = 1;
    static char name[] = "test_desktop";
    static char* argv[] = { name, nullptr };
    // Made once, on the first call. The platform is set before construction so no display is
    // needed, and the application is never deleted.
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

CGRect frameInWindow(const UIView& view) { return view.convertRectToView(view.bounds(), nullptr); }

namespace {
// Example: x 10.3 and width 20.2 at scale 2 give a left of 20 and a width of 41. The result is
// clipped to the image, so the loops below never read outside it; a rect wholly outside gives an
// empty one and no pixels.
QRect pixelRect(const QImage& image, CGRect rect, double scale)
{
    QRect r(static_cast<int>(std::floor(rect.minX() * scale)), static_cast<int>(std::floor(rect.minY() * scale)),
        static_cast<int>(std::ceil(rect.width() * scale)), static_cast<int>(std::ceil(rect.height() * scale)));
    return r.intersected(image.rect());
}
} // namespace

int differingPixels(const QImage& image, const QImage& other, CGRect rect, double scale)
{
    QRect r = pixelRect(image, rect, scale);
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += image.pixel(x, y) != other.pixel(x, y);
    return count;
}

bool differencesInside(const QImage& image, const QImage& other, CGRect rect, double scale, double margin)
{
    CGRect grown(rect.minX() - margin, rect.minY() - margin, rect.width() + 2 * margin, rect.height() + 2 * margin);
    QRect inside = pixelRect(image, grown, scale);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != other.pixel(x, y) && !inside.contains(x, y))
                return false;
    return true;
}

PictureDifference pictureDifference(const QImage& image, const QImage& other)
{
    PictureDifference difference;
    // Pictures of different size or format count as wholly different.
    if (image.size() != other.size() || image.format() != other.format())
        return { image.width() * image.height(), image.rect() };
    for (int y = 0; y < image.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(other.constScanLine(y));
        // Equal rows are skipped whole. The box starts empty and each differing pixel widens it.
        if (std::equal(a, a + image.width(), b))
            continue;
        for (int x = 0; x < image.width(); ++x)
            if (a[x] != b[x]) {
                ++difference.pixels;
                difference.box |= QRect(x, y, 1, 1);
            }
    }
    return difference;
}

QRect pixelBox(CGRect rect, double scale, double margin)
{
    // A QRect built from two corners includes both, hence the minus one. Rect 10,20 of 5 by 5 at
    // scale 2 gives corners 20,40 and 29,49, ten pixels each way. Unlike pixelRect, nothing is
    // clipped.
    return QRect(QPoint(static_cast<int>(std::floor((rect.minX() - margin) * scale)),
                     static_cast<int>(std::floor((rect.minY() - margin) * scale))),
        QPoint(static_cast<int>(std::ceil((rect.maxX() + margin) * scale)) - 1,
            static_cast<int>(std::ceil((rect.maxY() + margin) * scale)) - 1));
}

double meanBrightness(const QImage& image, CGRect rect, double scale)
{
    QRect r = pixelRect(image, rect, scale);
    double sum = 0;
    long count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++count)
            sum += qGray(image.pixel(x, y));
    // qGray weighs red, green and blue into one value from 0 to 255; an empty region gives 0.
    return count ? sum / static_cast<double>(count) : 0;
}

void TableScreen::viewDidLoad()
{
    table = std::make_shared<UITableView>();
    table->setFrame(view()->bounds());
    table->setRowHeight(60);
    table->registerClass<UITableViewCell>("row");
    // shared_from_this needs the screen to be owned by a shared pointer before its view loads.
    table->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(shared_from_this()));
    table->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(shared_from_this()));
    table->setBackgroundColor(UIColor::white());
    view()->addSubview(table);
}

std::shared_ptr<UITableViewCell> TableScreen::tableViewCellForRowAtIndexPath(
    UITableView& tableView, const IndexPath& ip)
{
    auto cell = tableView.dequeueReusableCell("row", ip);
    cell->setBackgroundColor(UIColor::white());
    return cell;
}

std::shared_ptr<UISwipeActionsConfiguration> TableScreen::tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(
    UITableView&, const IndexPath&)
{
    // A weak pointer, so the action does not keep the screen alive. done(true) runs even when the
    // screen is gone.
    std::weak_ptr<TableScreen> weak = std::dynamic_pointer_cast<TableScreen>(shared_from_this());
    auto action = UIContextualAction::make(UIContextualAction::Style::destructive, "Delete",
        [weak](UIContextualAction&, UIView&, UIContextualAction::Completion done) {
            if (auto screen = weak.lock())
                ++screen->actionsRun;
            done(true);
        });
    return UISwipeActionsConfiguration::make({ action });
}
