#pragma once

#include "Layout.h"
#include "OwnProcess.h"
#include "SimulatedAppleScript.h"
#include "SimulatedFileSystem.h"
#include "SimulatedPasteboard.h"
#include "SimulatedPreferences.h"
#include "SimulatedProcessInfo.h"
#include "SimulatedSystem.h"
#include "SimulatedWorkspace.h"
#include "platform/CurlHttp.h"
#include "platform/Services.h"

namespace platform::simulated {

// The platform services of the simulated Mac: everything the program asks of macOS, answered from one
// root, so the program, the simmac tools and the tests see one system.
class SimulatedServices final : public platform::Services {
public:
    // Seeds the root on first use and registers the program among its running processes for as long
    // as the object lives. Boxes, dialogs and log lines go to `messages`.
    SimulatedServices(const Layout& layout, platform::Messages& messages);

    // The real POSIX shell with the simulated tools first on its PATH; why a line could not be started
    // goes to the log.
    std::unique_ptr<Shell> newShell() override;
    std::unique_ptr<SharedFileList> openSharedFileList(SharedFileListKind kind) override;
    std::shared_ptr<platform::ProcessInfo> processInfo() override { return processInfo_; }

    Messages& messages() override { return messages_; }
    FileSystem& files() override { return files_; }
    Preferences& preferences() override { return preferences_; }
    System& system() override { return system_; }
    Pasteboard& pasteboard() override { return pasteboard_; }
    Workspace& workspace() override { return workspace_; }
    AppleScript& appleScript() override { return appleScript_; }
    // The network is the real one; only the reachability probe's ping is simulated.
    Http& http() override { return http_; }

    // The program's process identifier on the simulated Mac.
    std::int64_t processIdentifier() const { return self_.processIdentifier(); }

private:
    Layout layout_;
    Messages& messages_;
    OwnProcess self_;
    SimulatedFileSystem files_;
    SimulatedPreferences preferences_;
    SimulatedSystem system_;
    SimulatedPasteboard pasteboard_;
    SimulatedWorkspace workspace_;
    SimulatedAppleScript appleScript_;
    std::shared_ptr<SimulatedProcessInfo> processInfo_;
    CurlHttp http_;
};

} // namespace platform::simulated
