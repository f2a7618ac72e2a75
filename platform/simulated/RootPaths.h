#pragma once

#include "Layout.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform::simulated {

// The in-process services reach files by their real paths; these keep them on the simulated Mac.

// The absolute path relative to the folder ("." for the folder itself), read without looking at the disk;
// none when it lies outside the folder.
std::optional<std::filesystem::path> relativeTo(const std::filesystem::path& folder,
                                                const std::filesystem::path& path);

// The path, normalised, when it names a place in the root (the root included). Throws RuntimeError for a
// relative path or one outside the root. Links are not looked at: RootItem reaches the place itself.
std::filesystem::path insideRoot(const Layout& layout, const std::filesystem::path& path);

// The folder with every link on its path resolved (the root may be a link, or lie behind one); the path
// as it is when that cannot be told.
std::filesystem::path realFolder(const std::filesystem::path& folder);

// The macOS path of a file of the root ("/Applications/Brastel.app"), or none for a path outside it.
std::optional<std::string> macPathOf(const Layout& layout, const std::filesystem::path& path);

} // namespace platform::simulated
