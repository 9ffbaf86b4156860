#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Loads every scene of every storyboard and every nib found in the scene resource folders, the way the
// app will load them, and returns one message per fault (unknown class, property, outlet or action, an
// outlet or action that a class declares but the file does not connect, an unreadable file). Nibs that
// name an owner class are loaded with a fresh owner of that class. An empty list means all resolve.
std::vector<std::string> checkAllScenes();
// The same over the given resource folders only.
std::vector<std::string> checkAllScenes(const std::vector<std::filesystem::path>& roots);

} // namespace platform
