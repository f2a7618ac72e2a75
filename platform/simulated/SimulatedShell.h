#pragma once

#include "Layout.h"
#include "platform/PosixShell.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform::simulated {

// The shell-command object on the simulated Mac: the real /bin/sh, with HOME the simulated home,
// ORVENIL_SIMULATED_MAC the root and PATH the tools folder alone, so `~`, `&&`, `$(…)` and redirections
// keep their meaning while every tool the line names is the simulated one (sqlite3 among them: it runs
// the real one on a database of the root), or the real shell linked beside them. No other program of the
// machine is found by name.
class SimulatedShell final : public Shell {
public:
    // The root must already be seeded. `report` hears why a line could not be started.
    explicit SimulatedShell(const Layout& layout, PosixShell::StartFailureReport report = {});

    ShellRun run(const std::string& commandLine) override;

    // What the last run wrote on standard error.
    const std::string& errorOutput() const { return shell_.errorOutput(); }

    // The line with the macOS paths of the simulated tools (/usr/bin/defaults, /usr/bin/killall …),
    // where they stand as words, bare or quoted, rewritten to the links in `toolsFolder`, quoted as the
    // place needs. We cannot mount over /usr/bin, and PATH does not apply to absolute paths; a path that
    // is only computed while the line runs cannot be caught.
    static std::string mapToolPaths(const std::string& commandLine, const std::filesystem::path& toolsFolder);

    // The children's environment: ours, with PATH, HOME and ORVENIL_SIMULATED_MAC pointing into the root.
    static std::vector<std::string> environmentFor(const Layout& layout);

private:
    std::filesystem::path toolsFolder_;
    PosixShell shell_;
};

} // namespace platform::simulated
