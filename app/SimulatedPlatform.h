#pragma once

#include "Appearance.h"
#include "QtMessages.h"
#include "platform/simulated/SimulatedServices.h"
#include "platform/simulated/SystemLog.h"

// The simulated Mac as the program's platform, for as long as the object lives: its services installed,
// boxes and dialogs shown with Qt, log lines in its system log, and its appearance watched.
class SimulatedPlatform {
public:
    // Throws RuntimeError when the simulated Mac cannot be reached or made.
    SimulatedPlatform();

private:
    platform::simulated::Layout layout_;
    QtMessages dialogs_;
    platform::simulated::SystemLog log_;
    platform::simulated::SystemLogMessages messages_;
    platform::simulated::SimulatedServices services_;
    platform::ScopedServices installed_;
    AppearanceWatch appearance_;
};
