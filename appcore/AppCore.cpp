/*
 * Finds the running application object and runs handlers so that their exceptions become
 * Event_UnhandledException calls.
 */
#include "AppCore.h"

#include <QCoreApplication>

AppCore& AppCore::running() {
    return *dynamic_cast<AppCore*>(QCoreApplication::instance());
}

void AppCore::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const platform::RuntimeError& error) {
        Event_UnhandledException(error);
    } catch (const std::exception& error) {
        // Other standard exceptions are rewrapped by their message.
        Event_UnhandledException(platform::RuntimeError(error.what()));
    }
}
