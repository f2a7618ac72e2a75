#pragma once

#include "platform/RuntimeError.h"

#include <functional>

// The application object as the code below it sees it (the About window): its version data, and the
// guard that hands every error reaching the event loop to its unhandled-exception event. The application
// object itself stands above, with the menu that opens the About window.
class AppCore {
public:
    // Version data.
    static constexpr int MajorVersion = 1;
    static constexpr int MinorVersion = 7;
    static constexpr int BugVersion = 0;
    static constexpr const char* StageCode = "final";
    static constexpr const char* Version = "1.7";
    static constexpr const char* ProductName = "Orvenil";
    static constexpr const char* Copyright = "© 2024 Orvenil. Tous droits réservés.";

    // The running application object.
    static AppCore& running();

    // Runs one entry point from the event loop: no exception leaves it, every error reaches
    // Event_UnhandledException.
    void guarded(const std::function<void()>& handler);

    virtual bool Event_UnhandledException(const platform::RuntimeError& error) = 0;

protected:
    AppCore() = default;
    ~AppCore() = default;
};
