#pragma once

#include <compare>
#include <cstddef>
#include <string>

namespace platform {

// A position in a list: the section and the row (tables) or item (collections) inside it.
struct IndexPath {
    std::size_t section = 0;
    std::size_t row = 0;

    static IndexPath forRow(std::size_t row, std::size_t section = 0) { return { section, row }; }
    static IndexPath forItem(std::size_t item, std::size_t section = 0) { return { section, item }; }
    std::size_t item() const { return row; }
    auto operator<=>(const IndexPath&) const = default;
    std::string description() const { return "[" + std::to_string(section) + ", " + std::to_string(row) + "]"; }
};

} // namespace platform
