#include "ProcessStart.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

sigset_t ignoredAtStart;
bool recorded = false;

// The signals the caller left ignored, as guardProcessStart found them the first time it ran.
void recordIgnoredSignals() {
    if (std::exchange(recorded, true))
        return;
    sigemptyset(&ignoredAtStart);
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            sigaddset(&ignoredAtStart, signal);
    }
}

// Taken in order, so that each open answers the lowest free number: the one found closed.
void takeIfClosed(int number, int access) {
    if (::fcntl(number, F_GETFD) == -1 && errno == EBADF)
        ::open("/dev/null", access);
}

} // namespace

void guardProcessStart() {
    recordIgnoredSignals();
    takeIfClosed(STDIN_FILENO, O_RDONLY);
    takeIfClosed(STDOUT_FILENO, O_WRONLY);
    takeIfClosed(STDERR_FILENO, O_WRONLY);

    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool ignoredByCaller(int signal) {
    return recorded && sigismember(&ignoredAtStart, signal) == 1;
}

sigset_t signalsToDefaultInChildren() {
    sigset_t signals;
    sigfillset(&signals);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (ignoredByCaller(signal))
            sigdelset(&signals, signal);
    }
    return signals;
}

void restoreInheritedPipeSignal() {
    // A program started anew has no handler of its caller's: each signal is either ignored or at its default.
    struct sigaction inherited = {};
    inherited.sa_handler = ignoredByCaller(SIGPIPE) ? SIG_IGN : SIG_DFL;
    sigemptyset(&inherited.sa_mask);
    ::sigaction(SIGPIPE, &inherited, nullptr);
}

} // namespace platform
