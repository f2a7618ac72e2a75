#include "ServicesFixture.h"

#include "commands/ModuleAction.h"

namespace simtest {
namespace {

// The commands keep state for the life of the process; each test starts as a fresh program does.
void resetCommandState() {
    ModuleAction::activity.reset();
    ModuleAction::Flag = false;
    ModuleAction::ProcessInfo.reset();
    ModuleAction::hiddenApps.clear();
}

} // namespace

ServicesFixture::ServicesFixture()
    : layout_(folder_.path() / "mac root")
    , services_(layout_, messages)
    , installed_(services_) {
    resetCommandState();
}

ServicesFixture::~ServicesFixture() {
    resetCommandState();
}

std::int64_t ServicesFixture::restarts(const std::string& process) const {
    std::int64_t count = 0;
    for (const platform::simulated::SimulatedProcess& each : state().processes) {
        if (each.name == process)
            count += each.restarts;
    }
    return count;
}

} // namespace simtest
