#include "OwnProcess.h"

#include "ApplicationBundle.h"
#include "RealProcesses.h"
#include "StateStore.h"

#include <exception>
#include <unistd.h>

namespace platform::simulated {

OwnProcess::OwnProcess(const Layout& layout, const std::string& bundle)
    : layout_(layout)
    , processIdentifier_(0) {
    SimulatedProcess process = processOfBundle(layout, bundle);
    // Known by this process, so the record goes when it ends, however it ends.
    process.realProcess = runningProcess(::getpid());
    StateStore(layout).update([&](State& state) { processIdentifier_ = launchProcess(state, process); });
}

OwnProcess::~OwnProcess() {
    try {
        StateStore(layout_).update([&](State& state) {
            const auto ours = [&](const auto& each) { return each.processIdentifier == processIdentifier_; };
            std::erase_if(state.processes, ours);
            std::erase_if(state.activities, ours);
        });
    } catch (const std::exception&) {
        // A root that has gone (a test's temporary folder) has no process list left to leave.
    }
}

} // namespace platform::simulated
