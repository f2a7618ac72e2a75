#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// NSApplicationActivationPolicy.
enum class ActivationPolicy : int { Regular = 0, Accessory = 1, Prohibited = 2 };

// What NSRunningApplication tells of one application, read when the list was taken.
struct RunningApplication {
    std::int64_t processIdentifier = 0;
    ActivationPolicy activationPolicy = ActivationPolicy::Regular;
    bool hidden = false;
    std::string localizedName;
};

// NSWorkspace and NSRunningApplication.
class Workspace {
public:
    virtual ~Workspace() = default;

    // NSRunningApplication currentApplication: this program.
    virtual RunningApplication currentApplication() = 0;

    // The workspace's runningApplications, in the order the system gives.
    virtual std::vector<RunningApplication> runningApplications() = 0;

    // NSRunningApplication hide; answers whether the request was accepted.
    virtual bool hide(std::int64_t processIdentifier) = 0;
};

} // namespace platform
