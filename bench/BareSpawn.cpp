/*
 * Starts a program with posix_spawn, optionally silencing its output, and waits for it.
 * environmentBlock builds the null-terminated array posix_spawn takes.
 */
#include "BareSpawn.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

bool bareSpawn(const std::string& program, const std::vector<std::string>& arguments,
               char* const environment[], bool quiet) {
    std::vector<char*> argv;
    // argv points into the caller's strings, which must outlive the spawn, and a null entry ends
    // the list.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // stdout opens /dev/null and stderr becomes its copy, so one open silences both.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    pid_t pid = -1;
    const int failure = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0)
        return false;
    int status = 0;
    // Retries when a signal interrupts the wait. The child's exit status is not inspected.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

std::vector<char*> environmentBlock(std::vector<std::string>& entries) {
    std::vector<char*> block;
    for (std::string& entry : entries)
        block.push_back(entry.data());
    block.push_back(nullptr);
    return block;
}

} // namespace bench
