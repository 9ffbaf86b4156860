#pragma once

#include <string>

namespace platform {

class UIView;

// A readable, indented description of a view tree, one view per line: class, outlet name, frame, tag,
// state and text. The subviews of hidden views are left out.
std::string dumpViewTree(const UIView& root);

} // namespace platform
