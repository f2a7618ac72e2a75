#pragma once

#include "Layout.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::simulated {

// The RAM disks of the simulated Mac: attached by hdiutil, formatted by diskutil, ejected by Finder.
// Each call works under the root lock and keeps its record in the state.

// Attaches a RAM device of `sectors` 512-byte sectors, neither formatted nor mounted; answers its
// identifier ("disk4").
std::string attachRamDisk(const Layout& layout, std::int64_t sectors);

// Lays one APFS volume named `volumeName` over the whole disk, erasing what it held, and mounts it
// under /Volumes ("NAME 1", "NAME 2"… when the name is taken). Answers the mount point's macOS path,
// or none when no such disk is attached. Throws RuntimeError for a name no mount point can carry.
std::optional<std::string> formatApfs(const Layout& layout, const std::string& identifier,
                                      const std::string& volumeName);

// Ejects every ejectable disk; what its volume held goes with it. Answers how many were ejected.
int ejectDisks(const Layout& layout);

} // namespace platform::simulated
