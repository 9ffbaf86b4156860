/*
 * Declares what a table view asks its data source for: the number of sections, the number of rows
 * in each section, the cell for each row, and whether a row can be edited.
 */
#pragma once

#include "platform/ui/IndexPath.h"

#include <cstddef>
#include <memory>

namespace platform {

class UITableView;
class UITableViewCell;

// Where a table view gets its rows.
class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    // Without an override the table has one section.
    virtual std::size_t numberOfSectionsInTableView(UITableView&) { return 1; }
    virtual std::size_t tableViewNumberOfRowsInSection(UITableView&, std::size_t section) = 0;
    virtual std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&, const IndexPath&) = 0;
    // Every row counts as editable unless overridden.
    virtual bool tableViewCanEditRowAtIndexPath(UITableView&, const IndexPath&) { return true; }
};

} // namespace platform
