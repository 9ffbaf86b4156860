#pragma once

#include <cstddef>

namespace platform {

// Reads exactly `size` bytes of an open file at `offset` (a read cut short by a signal goes on); false when
// the file ends before them or the read fails. The file's own position is left alone.
bool readFully(int fd, void* into, std::size_t size, std::size_t offset);

} // namespace platform
