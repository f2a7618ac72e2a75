/*
 * Tests two building blocks of the simulated Mac. Layout picks the root folder from environment
 * values and maps macOS paths beneath it. SimulatedShell::mapToolPaths rewrites the absolute paths
 * of simulated tools in a shell line to a given folder, quoting that folder as the surrounding
 * shell syntax requires.
 */
#include "platform/RuntimeError.h"
#include "platform/simulated/Layout.h"
#include "platform/simulated/SimulatedShell.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using platform::simulated::Layout;
using platform::simulated::SimulatedShell;
using Variable = std::optional<std::string>;

// Environment values in the order resolveRoot takes them; nullopt means the variable is unset.
struct RootCase {
    Variable simulatedMac;
    Variable xdgStateHome;
    Variable home;
    const char* root;
};

TEST(Layout, RootComesFromTheEnvironment) {
    // The simulated-Mac variable wins whenever it is set and non-empty. Next comes an absolute
    // XDG_STATE_HOME, then HOME with .local/state, each followed by the same two subfolders. Empty
    // values count as unset.
    const RootCase cases[] = {
        {"/srv/mac", "/x", "/h", "/srv/mac"},
        {std::nullopt, "/x/state", "/h", "/x/state/orvenil/simulated-mac"},
        {std::nullopt, std::nullopt, "/h", "/h/.local/state/orvenil/simulated-mac"},
        {"", "", "/h", "/h/.local/state/orvenil/simulated-mac"},
        // A relative XDG_STATE_HOME is invalid and ignored.
        {std::nullopt, "relative", "/h", "/h/.local/state/orvenil/simulated-mac"},
    };
    for (const RootCase& each : cases)
        EXPECT_EQ(Layout::resolveRoot(each.simulatedMac, each.xdgStateHome, each.home), each.root);
    // With none of the three set there is no root to use.
    EXPECT_THROW(Layout::resolveRoot(std::nullopt, std::nullopt, std::nullopt), platform::RuntimeError);
}

TEST(Layout, RefusesARootThatWouldCutThePathInTwo) {
    EXPECT_THROW(Layout("/tmp/co:lon"), platform::RuntimeError);
}

TEST(Layout, MacPathsStayInsideTheRoot) {
    const Layout layout("/r");
    EXPECT_EQ(layout.fromMacPath("/Applications/Brastel.app"), "/r/Applications/Brastel.app");
    // Leading .. segments stop at the root instead of leaving it, so "/../../etc/passwd" becomes
    // "/r/etc/passwd".
    EXPECT_EQ(layout.fromMacPath("/../../etc/passwd"), "/r/etc/passwd");
    EXPECT_EQ(layout.fromMacPath("/Applications/../../../etc"), "/r/etc");
    // Only absolute Mac paths are accepted.
    EXPECT_THROW(layout.fromMacPath("Applications"), platform::RuntimeError);
}

// The folder that stands in for the tools' directories, the line to rewrite, and the expected
// result.
struct MappingCase {
    const char* folder;
    const char* line;
    const char* mapped;
};

TEST(SimulatedShell, MapsTheAbsoluteToolPathsOnly) {
    // Only exact tool paths are rewritten: "/usr/bin/defaultsX", a path under /opt, and
    // /usr/bin/sqlite3 stay as they are. A folder containing a space is single-quoted, a quote
    // inside it becomes '\'' , and within double quotes a $ is backslash-escaped.
    const MappingCase cases[] = {
        {"/r/bin", "/usr/bin/defaults read -g X", "/r/bin/defaults read -g X"},
        {"/r/bin", "/usr/bin/defaults write a b && /usr/bin/killall Finder",
         "/r/bin/defaults write a b && /r/bin/killall Finder"},
        {"/r/bin", "x=$(/usr/bin/osascript -e 'y')", "x=$(/r/bin/osascript -e 'y')"},
        {"/r/bin", "/usr/bin/defaultsX; /opt/usr/bin/defaults; /usr/bin/sqlite3",
         "/usr/bin/defaultsX; /opt/usr/bin/defaults; /usr/bin/sqlite3"},
        {"/my mac/bin", "/usr/bin/killall Dock", "'/my mac/bin/killall' Dock"},
        {"/it's/bin", "/usr/bin/killall Dock", "'/it'\\''s/bin/killall' Dock"},
        // Every simulated tool, at the place macOS keeps it.
        {"/r/bin", "/usr/bin/open -a X; /usr/bin/hdiutil attach; /usr/sbin/diskutil list; /sbin/ping -c 1 h",
         "/r/bin/open -a X; /r/bin/hdiutil attach; /r/bin/diskutil list; /r/bin/ping -c 1 h"},
        // Quoted on its own, the path is the command word.
        {"/my mac/bin", "\"/usr/bin/killall\" Dock", "\"/my mac/bin/killall\" Dock"},
        {"/my mac/bin", "'/usr/bin/killall' Dock", "'/my mac/bin/killall' Dock"},
        {"/it's/bin", "'/usr/bin/killall' Dock", "'/it'\\''s/bin/killall' Dock"},
        {"/a$b/bin", "\"/usr/bin/killall\" Dock", "\"/a\\$b/bin/killall\" Dock"},
        // Assigned, then used.
        {"/my mac/bin", "x=/usr/bin/killall; $x Dock", "x='/my mac/bin/killall'; $x Dock"},
        {"/my mac/bin", "x=\"/usr/bin/killall\"; \"$x\" Dock", "x=\"/my mac/bin/killall\"; \"$x\" Dock"},
        // Inside longer quoted text it is a line for a nested shell, which gets it quoted.
        {"/r/bin", "sh -c '/usr/bin/killall Dock'", "sh -c '/r/bin/killall Dock'"},
        {"/my mac/bin", "sh -c '/usr/bin/killall Dock'", "sh -c ''\\''/my mac/bin/killall'\\'' Dock'"},
        {"/my mac/bin", "sh -c \"/usr/bin/killall Dock\"", "sh -c \"'/my mac/bin/killall' Dock\""},
        // Quotes that are escaped, or inside other quotes, open nothing.
        {"/my mac/bin", "echo \\' /usr/bin/killall", "echo \\' '/my mac/bin/killall'"},
        {"/my mac/bin", "echo \"it's\" /usr/bin/killall", "echo \"it's\" '/my mac/bin/killall'"},
    };
    for (const MappingCase& each : cases)
        EXPECT_EQ(SimulatedShell::mapToolPaths(each.line, each.folder), each.mapped) << each.line;
}

} // namespace
