#pragma once

#include "Layout.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::simulated {

// The largest file the simulated Mac reads: far above any preference file, state or bundle list it
// writes itself, so a larger one can only be damaged, and reading it must not run without end.
inline constexpr std::size_t largestReadableFile = 8 * 1024 * 1024;

// The whole content of a regular file of the root, or none when it does not exist. The file is reached
// as RootItem reaches it (a link out of the root is refused) and opened so that nothing can block.
// Throws RuntimeError naming it when it is anything but a regular file, when it is larger than
// largestReadableFile (a damaged file), and on any other failure.
std::optional<std::string> readWholeFile(const Layout& layout, const std::filesystem::path& file);

// Replaces the file's content in one step: written to a temporary file beside it, flushed, then renamed
// over it, so a reader sees the old or the new content, never a mix. Missing folders on the way are made;
// an item of that name, a link included, is replaced rather than followed. Call it under the root lock:
// the temporary files that writers killed midway left of this file are removed first. Throws
// RuntimeError naming it; a write that fails (the file-size limit, a full disk) leaves the file as it
// was and removes its temporary file at once.
void writeFileAtomically(const Layout& layout, const std::filesystem::path& file, const std::string& content);

// Appends the text to a regular file of the root, made when missing; reached and opened as readWholeFile
// does. The text goes in whole or not at all: an append cut short (the file-size limit, a full disk)
// puts the file back to its old length. Throws RuntimeError naming it when it cannot.
void appendToFile(const Layout& layout, const std::filesystem::path& file, const std::string& text);

} // namespace platform::simulated
