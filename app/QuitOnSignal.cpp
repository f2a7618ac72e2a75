#include "QuitOnSignal.h"

#include "App.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a pipe; the event loop reads the other end.
int pipeEnds[2] = {-1, -1};

// Being told to end, by the system, by Ctrl+C or by a closed terminal.
constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
}

} // namespace

QuitOnSignal::QuitOnSignal() {
    if (::pipe(pipeEnds) != 0)
        throw platform::RuntimeError("Cannot create the signal pipe", errno);
    for (int end : pipeEnds)
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    ::fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, &App());
    QObject::connect(notifier_, &QSocketNotifier::activated, [] { App().exit(0); });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : quitSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal() {
    for (int signal : quitSignals)
        ::signal(signal, SIG_DFL); // nothing may write into the pipe's numbers once they are closed
    delete notifier_;
    for (int end : pipeEnds)
        ::close(end);
}
