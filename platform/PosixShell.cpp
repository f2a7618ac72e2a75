#include "PosixShell.h"

#include "Descriptor.h"
#include "ProcessStart.h"
#include "RuntimeError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform {
namespace {

[[noreturn]] void fail(const char* what, int number) {
    throw RuntimeError(std::string("Cannot run /bin/sh: ") + what + ": " + std::strerror(number), number);
}

struct Pipe {
    Descriptor read;
    Descriptor write;
};

// Both ends close-on-exec, so no other child can inherit them. pipe2 would set the flag atomically but
// macOS lacks it; with one thread nothing can start a child between pipe and fcntl.
Pipe makePipe() {
    int fds[2];
    if (::pipe(fds) != 0)
        fail("pipe", errno);
    for (const int end : fds) {
        if (::fcntl(end, F_SETFD, FD_CLOEXEC) != 0) {
            const int number = errno;
            ::close(fds[0]);
            ::close(fds[1]);
            fail("fcntl", number);
        }
    }
    return Pipe{Descriptor(fds[0]), Descriptor(fds[1])};
}

// The child starts with /dev/null as input, the two pipes as output and error, no blocked signal and
// every signal at its default action but those our caller ignored (nohup's SIGHUP reaches the whole job):
// SIGPIPE and SIGXFSZ are ignored here only so that our own writes fail instead of killing us
// (ProcessStart.h), and a command line must behave as in a terminal, where `yes | head` ends by SIGPIPE. Our
// pipes are close-on-exec; where the C library can (glibc, macOS), every other descriptor is closed too, even
// one opened elsewhere in this process without close-on-exec.
pid_t spawnShell(const std::string& commandLine, int output, int error, char* const environment[]) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    const sigset_t toDefault = signalsToDefaultInChildren();

    // These calls return an error number instead of setting errno.
    int failure = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (failure == 0)
        failure = posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    if (failure == 0)
        failure = posix_spawn_file_actions_adddup2(&actions, error, STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    if (failure == 0)
        failure = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    if (failure == 0)
        failure = posix_spawnattr_setsigmask(&attributes, &noSignals);
    if (failure == 0)
        failure = posix_spawnattr_setsigdefault(&attributes, &toDefault);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#if defined(__APPLE__)
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT; // only the descriptors the file actions set up survive
#endif
    if (failure == 0)
        failure = posix_spawnattr_setflags(&attributes, flags);

    pid_t pid = -1;
    const char* arguments[] = {"sh", "-c", commandLine.c_str(), nullptr};
    if (failure == 0)
        failure = ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char* const*>(arguments),
                                environment);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0)
        fail("posix_spawn", failure);
    return pid;
}

// Reads both pipes until both reach end-of-file. Waiting on both at once is what keeps a child that
// fills one pipe while we would be blocked on the other from hanging us both. Returns 0 or an errno.
int drain(int output, int error, std::string& outputText, std::string& errorText) {
    pollfd pipes[] = {{output, POLLIN, 0}, {error, POLLIN, 0}};
    std::string* texts[] = {&outputText, &errorText};
    char buffer[64 * 1024];
    int open = 2;
    while (open > 0) {
        if (::poll(pipes, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (int i = 0; i < 2; ++i) {
            if (pipes[i].revents == 0)
                continue;
            const ssize_t count = ::read(pipes[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0) {
                pipes[i].fd = -1; // poll skips it from now on
                --open;
            } else if (errno != EINTR) {
                return errno;
            }
        }
    }
    return 0;
}

int waitFor(pid_t pid) {
    int waitStatus = 0;
    while (::waitpid(pid, &waitStatus, 0) < 0) {
        if (errno != EINTR)
            fail("waitpid", errno);
    }
    return waitStatus;
}

// The status as a shell reports it: 128 + the signal number for a child killed by a signal.
std::int64_t exitStatus(int waitStatus) {
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return WEXITSTATUS(waitStatus);
}

} // namespace

PosixShell::PosixShell(StartFailureReport report)
    : inheritEnvironment_(true)
    , report_(std::move(report)) {}

PosixShell::PosixShell(std::vector<std::string> environment, StartFailureReport report)
    : environment_(std::move(environment))
    , inheritEnvironment_(false)
    , report_(std::move(report)) {}

ShellRun PosixShell::notStarted(const std::string& reason) {
    errorOutput_ = reason + "\n";
    if (report_) {
        try {
            report_(reason);
        } catch (const std::exception&) {
            // Out of descriptors, the report may fail as the run did; the status still tells.
        }
    }
    return ShellRun{notStartedStatus, "", notStartedStatus};
}

ShellRun PosixShell::run(const std::string& commandLine) {
    std::vector<char*> ownEnvironment;
    if (!inheritEnvironment_) {
        ownEnvironment.reserve(environment_.size() + 1);
        for (std::string& entry : environment_)
            ownEnvironment.push_back(entry.data());
        ownEnvironment.push_back(nullptr);
    }

    errorOutput_.clear();
    Pipe output;
    Pipe error;
    pid_t pid = -1;
    try {
        output = makePipe();
        error = makePipe();
        pid = spawnShell(commandLine, output.write.get(), error.write.get(),
                         inheritEnvironment_ ? environ : ownEnvironment.data());
    } catch (const RuntimeError& failure) {
        return notStarted(failure.what());
    }
    // The child holds its own copies; ours would keep the pipes from ever reaching end-of-file.
    output.write.close();
    error.write.close();

    ShellRun result;
    const int readFailure = drain(output.read.get(), error.read.get(), result.output, errorOutput_);
    if (readFailure != 0)
        ::kill(pid, SIGKILL); // we can no longer read it, and it must not outlive the run
    const int waitStatus = waitFor(pid);
    if (readFailure != 0)
        fail("read", readFailure);

    result.status = exitStatus(waitStatus);
    result.errorCode = result.status;
    return result;
}

} // namespace platform
