#pragma once

#include "Shell.h"

#include <string>
#include <vector>

namespace platform {

// The shell-command object on POSIX systems: `/bin/sh -c LINE`, started with posix_spawn. Standard input
// is /dev/null; standard output becomes the run's output; standard error is read at the same time but
// kept apart, so an error text never changes what the caller compares.
class PosixShell final : public Shell {
public:
    // Children inherit this process's environment.
    PosixShell();

    // Children get exactly this environment ("NAME=value" entries).
    explicit PosixShell(std::vector<std::string> environment);

    // Throws RuntimeError (errno as number) when the shell cannot be started or its pipes cannot be read.
    ShellRun run(const std::string& commandLine) override;

    // What the last run wrote on standard error.
    const std::string& errorOutput() const { return errorOutput_; }

private:
    std::vector<std::string> environment_;
    bool inheritEnvironment_;
    std::string errorOutput_;
};

} // namespace platform
