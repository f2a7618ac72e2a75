#pragma once

#include "Layout.h"
#include "platform/Workspace.h"

namespace platform::simulated {

// The simulated Mac's running processes, in the order the state lists them; the program is the one
// registered for it. Opened URLs are recorded in the state. When the state cannot be read or changed, each
// call answers as NSWorkspace and NSRunningApplication answer a failure (no applications, false, none) and
// the reason is logged.
class SimulatedWorkspace final : public platform::Workspace {
public:
    SimulatedWorkspace(const Layout& layout, std::int64_t processIdentifier);

    // Only the program's process identifier when its record cannot be read or is gone.
    RunningApplication currentApplication() override;
    std::vector<RunningApplication> runningApplications() override;
    // False when no such process runs.
    bool hide(std::int64_t processIdentifier) override;

    // The bundle must be an application folder in the root. An application that runs already is shown
    // again rather than started twice; with WorkspaceLaunchAndHideOthers every other regular one hides.
    std::optional<RunningApplication> launchApplication(const std::filesystem::path& bundle,
                                                        std::uint64_t options) override;

    // Any URL with a scheme is taken.
    bool openURL(const std::string& url) override;

private:
    Layout layout_;
    std::int64_t processIdentifier_;
};

} // namespace platform::simulated
