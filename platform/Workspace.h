#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// NSWorkspaceLaunchAndHideOthers: the other applications are hidden once the launched one runs.
inline constexpr std::uint64_t WorkspaceLaunchAndHideOthers = 0x200000;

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

    // NSRunningApplication currentApplication: this program, at least its process identifier.
    virtual RunningApplication currentApplication() = 0;

    // The workspace's runningApplications, in the order the system gives; none when they cannot be read.
    virtual std::vector<RunningApplication> runningApplications() = 0;

    // NSRunningApplication hide; answers whether the request was accepted.
    virtual bool hide(std::int64_t processIdentifier) = 0;

    // launchApplicationAtURL:options:configuration:error: with an empty configuration: the application
    // running from the bundle (already running, or started now), or none when it could not be launched.
    virtual std::optional<RunningApplication> launchApplication(const std::filesystem::path& bundle,
                                                                std::uint64_t options) = 0;

    // openURL: the URL opened with the system's handler for its scheme; false when none took it.
    virtual bool openURL(const std::string& url) = 0;
};

} // namespace platform
