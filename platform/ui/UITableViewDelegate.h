#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/UIContextualAction.h"
#include "platform/ui/UIScrollView.h"

#include <memory>
#include <optional>

namespace platform {

class UITableView;
class UITableViewCell;

// What a table view asks and tells its delegate; every method is optional.
class UITableViewDelegate : public virtual UIScrollViewDelegate {
public:
    // The row's height; none takes the table's rowHeight.
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(UITableView&, const IndexPath&)
    {
        return std::nullopt;
    }
    virtual void tableViewWillDisplayCellForRowAtIndexPath(
        UITableView&, const std::shared_ptr<UITableViewCell>&, const IndexPath&)
    {
    }
    virtual void tableViewDidEndDisplayingCellForRowAtIndexPath(
        UITableView&, const std::shared_ptr<UITableViewCell>&, const IndexPath&)
    {
    }
    virtual void tableViewDidSelectRowAtIndexPath(UITableView&, const IndexPath&) { }
    virtual void tableViewDidDeselectRowAtIndexPath(UITableView&, const IndexPath&) { }
    virtual std::shared_ptr<UISwipeActionsConfiguration> tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(
        UITableView&, const IndexPath&)
    {
        return nullptr;
    }
};

} // namespace platform
