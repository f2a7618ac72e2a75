#include "QuitOnSignal.h"

#include "App.h"
#include "platform/ProcessStart.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a pipe and set a timer; the event loop reads the other end. Both stay
// open for the whole process, so a signal never writes into a number that has been reused.
int pipeEnds[2] = {-1, -1};
std::atomic<unsigned> graceSeconds{0};
std::atomic_flag quitting = ATOMIC_FLAG_INIT;

// Being told to end, by the system, by Ctrl+C or by a closed terminal.
constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Any thread may run it. Only the first signal sets the timer, so more of them never put the end off.
extern "C" void onQuitSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    if (!quitting.test_and_set())
        ::alarm(graceSeconds.load());
    errno = savedErrno;
}

extern "C" void onGraceOver(int) {
    ::_exit(0);
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

void catchQuitSignals(std::chrono::seconds grace) {
    graceSeconds = static_cast<unsigned>(grace.count());
    if (pipeEnds[0] != -1)
        return;
    if (::pipe(pipeEnds) != 0) // not pipe2, which macOS lacks: no other thread runs yet
        throw platform::RuntimeError("Cannot create the signal pipe", errno);
    for (int end : pipeEnds) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, O_NONBLOCK); // a full pipe already says enough
    }
    install(SIGALRM, onGraceOver);
    for (int signal : quitSignals) {
        if (!platform::ignoredByCaller(signal)) // nohup, a shell's background job: the caller's choice
            install(signal, onQuitSignal);
    }
}

QuitOnSignal::QuitOnSignal() {
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, &App());
    QObject::connect(notifier_, &QSocketNotifier::activated, [] {
        char bytes[64];
        while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
        }
        App().exit(0);
    });
}

QuitOnSignal::~QuitOnSignal() {
    delete notifier_;
}
