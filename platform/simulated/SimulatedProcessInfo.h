#pragma once

#include "Layout.h"
#include "platform/ProcessInfo.h"

namespace platform::simulated {

// The program's activities, recorded in the state as the system's power management would see them.
// Holds copies only, so it stays usable by whoever keeps it after the services are gone.
class SimulatedProcessInfo final : public platform::ProcessInfo {
public:
    SimulatedProcessInfo(const Layout& layout, std::int64_t processIdentifier);

    // None when the state cannot be changed (the reason is logged).
    std::shared_ptr<Activity> beginActivity(std::uint64_t options, const std::string& reason) override;

    // Ending an activity that is not running does nothing; one that cannot be ended is logged.
    void endActivity(const Activity& activity) override;

private:
    Layout layout_;
    std::int64_t processIdentifier_;
};

} // namespace platform::simulated
