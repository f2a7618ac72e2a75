#pragma once

#include <QSocketNotifier>

// SIGTERM, SIGINT and SIGHUP end the program as its Quit item does: exit status 0, Closing on the way out.
class QuitOnSignal final {
public:
    QuitOnSignal();
    ~QuitOnSignal();

    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

private:
    QSocketNotifier* notifier_ = nullptr;
};
