/*
 * Writes a view and its subviews depth first, indenting two spaces per level, with one describe
 * line for each view; a hidden view's line appears, but its subviews do not.
 */
#include "platform/ui/ViewTreeDump.h"

#include "platform/ui/UIView.h"

#include <sstream>

namespace platform {

namespace {
void dump(const UIView& view, int depth, std::ostringstream& out)
{
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
    view.describe(out);
    out << '\n';
    if (view.isHidden())
        return;
    for (auto& sub : view.subviews())
        dump(*sub, depth + 1, out);
}
} // namespace

std::string dumpViewTree(const UIView& root)
{
    std::ostringstream out;
    dump(root, 0, out);
    return out.str();
}

} // namespace platform
