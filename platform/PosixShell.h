#pragma once

#include "Shell.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The shell-command object on POSIX systems: `/bin/sh -c LINE`, started with posix_spawn. Standard input
// is /dev/null; standard output becomes the run's output; standard error is read at the same time but
// kept apart, so an error text never changes what the caller compares.
class PosixShell final : public Shell {
public:
    // Told why a command line could not be started; what it throws is dropped.
    using StartFailureReport = std::function<void(const std::string& reason)>;

    // Children inherit this process's environment.
    explicit PosixShell(StartFailureReport report = {});

    // Children get exactly this environment ("NAME=value" entries).
    explicit PosixShell(std::vector<std::string> environment, StartFailureReport report = {});

    // A line that cannot be started (no pipe, no new process, an argument too long) ends with
    // notStartedStatus, the reason on errorOutput() and handed to the report. Throws RuntimeError (errno
    // as number) when a started shell's pipes cannot be read or it cannot be waited for.
    ShellRun run(const std::string& commandLine) override;

    // What the last run wrote on standard error.
    const std::string& errorOutput() const { return errorOutput_; }

private:
    ShellRun notStarted(const std::string& reason);

    std::vector<std::string> environment_;
    bool inheritEnvironment_;
    StartFailureReport report_;
    std::string errorOutput_;
};

} // namespace platform
