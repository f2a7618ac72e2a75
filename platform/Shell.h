#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What one command line left behind.
struct ShellRun {
    std::int64_t status = 0;    // exit status; 128 + signal number when the child was killed
    std::string output;         // standard output only; standard error is never mixed in
    std::int64_t errorCode = 0; // the shell's own error code for the run (its exit status)
};

// The status of a line whose shell could not be started (no pipe, no new process …), as a shell answers
// for a command it could not run, and as posix_spawn and system() report a child that could not run.
inline constexpr std::int64_t notStartedStatus = 127;

// A shell-command object: runs command lines through a POSIX shell, synchronously.
class Shell {
public:
    virtual ~Shell() = default;

    // Hands the whole line to the shell and returns when it has ended. A line that cannot be started
    // counts as a failed run: status and error code notStartedStatus, and the reason goes to the system
    // log, so the caller's own status rules report it.
    virtual ShellRun run(const std::string& commandLine) = 0;
};

} // namespace platform
