/*
 * Implements the helpers declared in TestScreens.h and registers each test class with its base
 * class, outlets and actions. The outlet and action strings given here are the names that scene
 * and nib files must use. SceneLoadingTests expects files that use other names to fail.
 */
#include "tests/ui/TestScreens.h"

#include "platform/ui/ClassRegistry.h"

std::filesystem::path fixturesFolder(const std::string& which)
{
    // The path is built from this source file's own folder, so the fixtures are found whatever the
    // working directory.
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / which;
}

std::vector<std::string>& appearanceLog()
{
    // A single log shared by every RecordingVC for the whole run; takeAppearanceLog empties it.
    static std::vector<std::string> log;
    return log;
}

std::shared_ptr<platform::UITableViewCell> SampleVC::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::IndexPath& ip)
{
    // A cell that is not a SampleCell, or whose label outlet is gone, is returned without text.
    auto cell = std::dynamic_pointer_cast<SampleCell>(table.dequeueReusableCell("cell", ip));
    if (auto label = cell ? cell->lblTitle.lock() : nullptr)
        label->setText(rows[ip.row]);
    return cell;
}

std::shared_ptr<RecordingVC> screenFor(const std::string& name)
{
    auto vc = std::make_shared<RecordingVC>();
    vc->name = name;
    return vc;
}

std::vector<std::string> takeAppearanceLog()
{
    // Moving from the vector leaves it valid but unspecified, so it is cleared to start empty
    // again.
    auto log = std::move(appearanceLog());
    appearanceLog().clear();
    return log;
}

QV_REGISTER_CLASS(RecordingVC, UIViewController) { }

QV_REGISTER_CLASS(SampleVC, RecordingVC)
{
    c.outlet("lblTitle", &SampleVC::lblTitle)
        .outlet("btnGo", &SampleVC::btnGo)
        .outlet("textField", &SampleVC::textField)
        .outlet("tableView", &SampleVC::tableView)
        .action("btnGoAct:", &SampleVC::btnGoAct);
}

QV_REGISTER_CLASS(PlainVC, RecordingVC) { }

QV_REGISTER_CLASS(SampleCell, UITableViewCell) { c.outlet("lblTitle", &SampleCell::lblTitle); }

QV_REGISTER_CLASS(SampleCard, UIView)
{
    c.outlet("contentView", &SampleCard::contentView)
        .outlet("lblTitle", &SampleCard::lblTitle)
        .outlet("btnClose", &SampleCard::btnClose)
        .action("btnCloseAct:", &SampleCard::btnCloseAct);
}

QV_REGISTER_CLASS(SampleFooter, UICollectionReusableView)
{
    c.outlet("activityIndicator", &SampleFooter::activityIndicator);
}
