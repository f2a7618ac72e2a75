#include "ProcessStart.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

struct sigaction inheritedPipeAction = {};

// Taken in order, so that each open answers the lowest free number: the one found closed.
void takeIfClosed(int number, int access) {
    if (::fcntl(number, F_GETFD) == -1 && errno == EBADF)
        ::open("/dev/null", access);
}

} // namespace

void guardProcessStart() {
    takeIfClosed(STDIN_FILENO, O_RDONLY);
    takeIfClosed(STDOUT_FILENO, O_WRONLY);
    takeIfClosed(STDERR_FILENO, O_WRONLY);

    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &inheritedPipeAction);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void restoreInheritedPipeSignal() {
    ::sigaction(SIGPIPE, &inheritedPipeAction, nullptr);
}

} // namespace platform
