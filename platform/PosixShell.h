#pragma once

#include "Shell.h"

#include <string>
#include <vector>

namespace platform {

// The shell-command object on POSIX systems: `/bin/sh -c LINE`, started with posix_spawn.
class PosixShell final : public Shell {
public:
    // Children inherit this process's environment.
    PosixShell();

    // Children get exactly this environment ("NAME=value" entries).
    explicit PosixShell(std::vector<std::string> environment);

    ShellRun run(const std::string& commandLine) override;

private:
    std::vector<std::string> environment_;
    bool inheritEnvironment_;
};

} // namespace platform
