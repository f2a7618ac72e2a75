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

// A shell-command object: runs command lines through a POSIX shell, synchronously.
class Shell {
public:
    virtual ~Shell() = default;

    // Hands the whole line to the shell and returns when it has ended. Throws RuntimeError
    // when the shell itself cannot be started.
    virtual ShellRun run(const std::string& commandLine) = 0;
};

} // namespace platform
