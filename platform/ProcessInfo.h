#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// NSActivityIdleDisplaySleepDisabled.
inline constexpr std::uint64_t ActivityIdleDisplaySleepDisabled = std::uint64_t{1} << 40;

// The token of a running activity.
struct Activity {
    std::uint64_t id = 0;
};

// The process's shared NSProcessInfo, reduced to its activities.
class ProcessInfo {
public:
    virtual ~ProcessInfo() = default;

    // beginActivityWithOptions:reason:; none when no activity could be begun.
    virtual std::shared_ptr<Activity> beginActivity(std::uint64_t options, const std::string& reason) = 0;

    // endActivity:; a failure is only logged.
    virtual void endActivity(const Activity& activity) = 0;
};

} // namespace platform
