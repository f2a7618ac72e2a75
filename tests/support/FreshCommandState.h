#pragma once

#include "commands/ModuleAction.h"

namespace fakes {

// The commands keep state for the life of the process: a test starts as a fresh program does and leaves
// nothing behind for the next one.
class FreshCommandState {
public:
    FreshCommandState() { reset(); }
    ~FreshCommandState() { reset(); }
    FreshCommandState(const FreshCommandState&) = delete;
    FreshCommandState& operator=(const FreshCommandState&) = delete;

    static void reset() {
        ModuleAction::activity.reset();
        ModuleAction::Flag = false;
        ModuleAction::ProcessInfo.reset();
        ModuleAction::hiddenApps.clear();
    }
};

} // namespace fakes
