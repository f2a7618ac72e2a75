#pragma once

#include "Layout.h"
#include "platform/PosixShell.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform::simulated {

// The shell-command object on the simulated Mac: the real /bin/sh, with the tools folder first on PATH,
// HOME the simulated home and ORVENIL_SIMULATED_MAC the root, so `~`, `&&`, `$(…)` and redirections keep
// their meaning while every tool the line names is the simulated one (sqlite3 stays the real one).
class SimulatedShell final : public Shell {
public:
    // The root must already be seeded.
    explicit SimulatedShell(const Layout& layout);

    ShellRun run(const std::string& commandLine) override;

    // What the last run wrote on standard error.
    const std::string& errorOutput() const { return shell_.errorOutput(); }

    // The line with /usr/bin/defaults, /usr/bin/osascript and /usr/bin/killall, where they stand as
    // words, rewritten to the links in `toolsFolder` (quoted when the folder needs it). We cannot mount
    // over /usr/bin, and PATH does not apply to absolute paths.
    static std::string mapToolPaths(const std::string& commandLine, const std::filesystem::path& toolsFolder);

    // The children's environment: ours, with PATH, HOME and ORVENIL_SIMULATED_MAC pointing into the root.
    static std::vector<std::string> environmentFor(const Layout& layout);

private:
    std::filesystem::path toolsFolder_;
    PosixShell shell_;
};

} // namespace platform::simulated
