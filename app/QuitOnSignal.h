#pragma once

#include <QSocketNotifier>
#include <chrono>

// SIGTERM, SIGINT and SIGHUP end the program as its Quit item does: exit status 0, Closing on the way out;
// one that was ignored when the program started stays ignored, as the caller chose (nohup). Whatever the main
// thread is doing: a program still running `grace` after the first of them (its event loop blocked, start-up
// or the way out stalled) ends by itself, with status 0. The tray icon goes with the display connection, and
// the simulated Mac drops the records of a process that has ended.
inline constexpr std::chrono::seconds quitGrace{3};

// Installs the handlers for the rest of the process, first thing in main(), before anything that may
// stall. Later calls change only the grace.
void catchQuitSignals(std::chrono::seconds grace = quitGrace);

// While it lives, a quit signal asks the running event loop to quit, at once for one that came earlier.
class QuitOnSignal final {
public:
    QuitOnSignal();
    ~QuitOnSignal();

    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

private:
    QSocketNotifier* notifier_ = nullptr;
};
