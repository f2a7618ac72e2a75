#pragma once

#include "Layout.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::simulated {

// The names simmac answers to, each a link to it in the tools folder. sqlite3 is simmac too: it keeps the
// real sqlite3 to the root's databases.
inline constexpr std::array<std::string_view, 8> toolNames = {"defaults", "osascript", "killall", "open",
                                                              "hdiutil",  "diskutil",  "ping",    "sqlite3"};

// The machine's own programs that the program's command lines call besides the simulated tools, linked
// beside them because the shell's PATH holds nothing else.
inline constexpr std::array<std::string_view, 1> realToolNames = {"sh"};

// The simmac executable of this build, for processes that are not simmac themselves.
std::filesystem::path builtSimmac();

// The machine's own program of this name, looked for in the system's folders; none when it has none.
std::optional<std::filesystem::path> realProgram(std::string_view name);

// Makes sure the root holds a seeded simulated Mac and that the tool links point to `simmac` and to the
// real tools. A vacant root gets a whole new one in one step; a root that lost its state file gets it
// back around the files it still has. Cheap when all is there. Throws RuntimeError for a root that is not
// a simulated Mac, or an incomplete one (see RootFolder.h).
void ensureSeeded(const Layout& layout, const std::filesystem::path& simmac);

// Puts an application bundle (a folder with its Info.plist) in /Applications, as an installer would: one of
// the seeded Mac's applications ("Brastel", "Safari" …) or any other name.
void installApplication(const Layout& layout, const std::string& name);

// Replaces the root with a freshly seeded one, built beside it and put in its place in one step under
// the lock, so every other process sees the old root or the new one, never half of one. Refuses
// (RuntimeError) a non-empty folder that holds no simulated Mac, so a mistyped root never wipes someone's
// files.
void resetRoot(const Layout& layout, const std::filesystem::path& simmac);

} // namespace platform::simulated
