#pragma once

#include "Layout.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform::simulated {

// The in-process services reach files by their real paths; these keep them on the simulated Mac.

// The path, normalised, when it lies in the root (the root included) and no link on the way to it leads
// out. Throws RuntimeError for a relative path or one outside the root, so nothing on the real machine is
// ever touched.
std::filesystem::path insideRoot(const Layout& layout, const std::filesystem::path& path);

// The macOS path of a file of the root ("/Applications/Brastel.app"), or none for a path outside it.
std::optional<std::string> macPathOf(const Layout& layout, const std::filesystem::path& path);

} // namespace platform::simulated
