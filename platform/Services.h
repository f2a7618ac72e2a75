#pragma once

#include "AppleScript.h"
#include "FileSystem.h"
#include "Http.h"
#include "Messages.h"
#include "Pasteboard.h"
#include "Preferences.h"
#include "ProcessInfo.h"
#include "SharedFileList.h"
#include "Shell.h"
#include "System.h"
#include "Workspace.h"

#include <memory>

namespace platform {

// Everything the program asks of macOS, in one place. The program reaches it through services();
// start-up installs the platform's own, tests install fakes with ScopedServices.
class Services {
public:
    virtual ~Services() = default;

    // A new shell-command object, for the calls of one operation.
    virtual std::unique_ptr<Shell> newShell() = 0;

    // A shared file list of the given kind, opened afresh.
    virtual std::unique_ptr<SharedFileList> openSharedFileList(SharedFileListKind kind) = 0;

    // The process's shared NSProcessInfo.
    virtual std::shared_ptr<ProcessInfo> processInfo() = 0;

    virtual Messages& messages() = 0;
    virtual FileSystem& files() = 0;
    virtual Preferences& preferences() = 0;
    virtual System& system() = 0;
    virtual Pasteboard& pasteboard() = 0;
    virtual Workspace& workspace() = 0;
    virtual AppleScript& appleScript() = 0;
    virtual Http& http() = 0;
};

// The services in force. Throws RuntimeError when none are installed.
Services& services();

// Installs services for as long as it lives, then puts back the ones it replaced.
class ScopedServices {
public:
    explicit ScopedServices(Services& replacement);
    ~ScopedServices();

    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services* previous_;
};

} // namespace platform
