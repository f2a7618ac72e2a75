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
// A service fails as its macOS namesake fails (an error code, nothing, false or 0, the reason in the
// system log), so the caller's own error path runs; only the shell-command object, the file and folder
// objects, the version test, the appearance and the HTTP client raise RuntimeError, as their namesakes in
// the framework do.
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

// Another set of services, passed through: a subclass overrides what it watches or changes (the
// shells of a test that counts them, of a benchmark that records them).
class ForwardingServices : public Services {
public:
    explicit ForwardingServices(Services& inner)
        : inner_(inner) {}

    std::unique_ptr<Shell> newShell() override { return inner_.newShell(); }
    std::unique_ptr<SharedFileList> openSharedFileList(SharedFileListKind kind) override {
        return inner_.openSharedFileList(kind);
    }
    std::shared_ptr<ProcessInfo> processInfo() override { return inner_.processInfo(); }
    Messages& messages() override { return inner_.messages(); }
    FileSystem& files() override { return inner_.files(); }
    Preferences& preferences() override { return inner_.preferences(); }
    System& system() override { return inner_.system(); }
    Pasteboard& pasteboard() override { return inner_.pasteboard(); }
    Workspace& workspace() override { return inner_.workspace(); }
    AppleScript& appleScript() override { return inner_.appleScript(); }
    Http& http() override { return inner_.http(); }

private:
    Services& inner_;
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
