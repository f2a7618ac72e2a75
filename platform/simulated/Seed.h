#pragma once

#include "Layout.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::simulated {

// The names simmac answers to, each a link to it in the tools folder.
inline constexpr std::array<std::string_view, 7> toolNames = {"defaults", "osascript", "killall", "open",
                                                              "hdiutil",  "diskutil",  "ping"};

// The machine's own programs that the program's command lines call besides the simulated tools, linked
// beside them because the shell's PATH holds nothing else.
inline constexpr std::array<std::string_view, 2> realToolNames = {"sh", "sqlite3"};

// The simmac executable of this build, for processes that are not simmac themselves.
std::filesystem::path builtSimmac();

// Makes sure the root holds a seeded simulated Mac, seeding it under the lock on first use, and that the
// tool links point to `simmac` and to the real tools. Cheap when it already does.
void ensureSeeded(const Layout& layout, const std::filesystem::path& simmac);

// Puts an application bundle (a folder with its Info.plist) in /Applications, as an installer would: one of
// the seeded Mac's applications ("Brastel", "Safari" …) or any other name.
void installApplication(const Layout& layout, const std::string& name);

// Empties the root and seeds it afresh. Refuses (RuntimeError) a non-empty folder that holds no simulated
// Mac, so a mistyped root never wipes someone's files.
void resetRoot(const Layout& layout, const std::filesystem::path& simmac);

} // namespace platform::simulated
