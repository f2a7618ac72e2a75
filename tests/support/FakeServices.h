#pragma once

#include "platform/Services.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fakes {

// A shell that answers exact command lines from a script and records every line it was given.
class ScriptedShells {
public:
    // Every later run of exactly this line answers status and output (unscripted lines answer 0, "").
    void answer(const std::string& line, std::int64_t status, std::string output = {});

    // The same, with every field of the run given (an error code that differs from the status).
    void answerRun(const std::string& line, platform::ShellRun run) { script_[line] = std::move(run); }

    // Makes the next shell object that is created fail with a run-time error, or the one after
    // `skipped` further objects have been created.
    void failNextCreation(std::string message, std::size_t skipped = 0) {
        creationFailure_ = std::move(message);
        failingObject_ = objectsCreated + skipped;
    }

    std::unique_ptr<platform::Shell> create();

    std::vector<std::string> lines;        // every line run, in order
    std::vector<std::size_t> objectOfLine; // which shell object (counted from 0) ran each line
    std::size_t objectsCreated = 0;

private:
    std::map<std::string, platform::ShellRun> script_;
    std::optional<std::string> creationFailure_;
    std::size_t failingObject_ = 0;
};

enum class Channel { Box, Log, Dialog };

struct Message {
    Channel channel;
    std::string text;
    bool operator==(const Message&) const = default;
};

class FakeMessages final : public platform::Messages {
public:
    void messageBox(const std::string& text) override;
    platform::DialogButton showDialog(const platform::Dialog& dialog) override;
    void log(const std::string& line) override { shown.push_back({Channel::Log, line}); }

    std::vector<Message> shown;
    std::vector<platform::Dialog> dialogs;
    std::deque<platform::DialogButton> answers; // answers the dialogs in turn; Action when empty
    // Runs while each box or dialog is open, once it is recorded: what a real box's event loop may deliver
    // before the user answers it.
    std::function<void()> whileShown;
};

// Folders and files held in memory: a path exists once it has been added.
class FakeFileSystem final : public platform::FileSystem {
public:
    std::optional<std::filesystem::path> specialFolder(platform::SpecialFolder folder) override;
    bool exists(const std::filesystem::path& path) override { return items.contains(path); }
    bool isReadable(const std::filesystem::path& path) override { return readable.contains(path); }
    bool isVisible(const std::filesystem::path& path) override { return !hidden.contains(path); }
    void setVisible(const std::filesystem::path& path, bool visible) override;
    std::vector<std::filesystem::path> entries(const std::filesystem::path& folder) override;
    bool remove(const std::filesystem::path& path) override;

    std::map<platform::SpecialFolder, std::filesystem::path> folders;
    std::set<std::filesystem::path> items;
    std::set<std::filesystem::path> hidden;
    std::set<std::filesystem::path> readable;
    std::set<std::filesystem::path> undeletable; // remove() answers false for these
    std::vector<std::filesystem::path> removed;
    std::map<std::filesystem::path, std::string> removeErrors; // remove() raises these messages
    std::string throwOnAccess; // when set, every call throws a RuntimeError with this message
};

class FakePreferences final : public platform::Preferences {
public:
    std::optional<platform::PreferenceValue> copyAppValue(const std::string& key,
                                                          const std::string& domain) override;
    std::optional<platform::PreferenceValue> copyCurrentHostValue(const std::string& key,
                                                                  const std::string& domain) override;

    // (domain, key) → value
    std::map<std::pair<std::string, std::string>, platform::PreferenceValue> appValues;
    std::map<std::pair<std::string, std::string>, platform::PreferenceValue> currentHostValues;
    std::string throwOnAccess;
};

class FakeSystem final : public platform::System {
public:
    bool isAtLeast(int major, int minor) override {
        return std::pair(version.first, version.second) >= std::pair(major, minor);
    }
    std::string environmentVariable(const std::string& name) override;
    // Counts the calls and answers transformStatus.
    std::int32_t transformToBackgroundApplication() override {
        ++transforms;
        return transformStatus;
    }

    bool isDarkAppearance() override { return dark; }
    void beep() override { ++beeps; }

    std::pair<int, int> version{15, 0};
    bool dark = false;
    int beeps = 0;
    std::map<std::string, std::string> environment;
    int transforms = 0;
    std::int32_t transformStatus = 0;
};

class FakePasteboard final : public platform::Pasteboard {
public:
    std::int64_t clearContents() override {
        ++clears;
        return changeCount;
    }
    std::int64_t changeCount = 1;
    int clears = 0;
};

// One shared file list: its items are file paths; removal can be refused per item.
struct FakeFileList {
    std::vector<std::filesystem::path> files;
    std::set<std::filesystem::path> stuck; // removing these leaves them in place
    int removals = 0;
    std::set<std::filesystem::path> unresolvable; // these resolve to no file
    std::vector<std::string> insertedNames;       // display names given to insertBeforeFirst, in order
    std::int32_t insertError = 0;                 // when not 0, insertion adds nothing and answers it
    std::set<std::uint32_t> resolveFlags;         // every flags value resolution was asked with
};

class FakeProcessInfo final : public platform::ProcessInfo {
public:
    std::shared_ptr<platform::Activity> beginActivity(std::uint64_t options,
                                                      const std::string& reason) override;
    void endActivity(const platform::Activity& activity) override;

    struct Begun {
        std::uint64_t options;
        std::string reason;
    };
    std::vector<Begun> begun;
    std::vector<std::uint64_t> ended;
    std::string failure; // when set, beginning or ending an activity raises a RuntimeError with it
};

class FakeWorkspace final : public platform::Workspace {
public:
    platform::RunningApplication currentApplication() override { return self; }
    std::vector<platform::RunningApplication> runningApplications() override;
    bool hide(std::int64_t processIdentifier) override;
    // Records the request and answers launchAnswer.
    std::optional<platform::RunningApplication> launchApplication(const std::filesystem::path& bundle,
                                                                  std::uint64_t options) override {
        launches.push_back({bundle, options});
        return launchAnswer;
    }
    // Records the URL and answers openURLAnswer.
    bool openURL(const std::string& url) override {
        openedURLs.push_back(url);
        return openURLAnswer;
    }

    struct Launch {
        std::filesystem::path bundle;
        std::uint64_t options;
    };

    platform::RunningApplication self{100, platform::ActivationPolicy::Accessory, false, "Orvenil"};
    std::vector<platform::RunningApplication> running;
    std::vector<std::int64_t> hideRequests;
    std::set<std::int64_t> hideFailures; // hide() records the request, then raises a RuntimeError
    std::string listFailure;             // when set, runningApplications() raises a RuntimeError with it
    std::vector<Launch> launches;
    std::optional<platform::RunningApplication> launchAnswer; // none: the launch fails
    std::vector<std::string> openedURLs;
    bool openURLAnswer = true;
};

// Activates applications by name; names in `unknown` give an error dictionary.
class FakeAppleScript final : public platform::AppleScript {
public:
    std::optional<std::string> execute(const std::string& source,
                                       platform::AppleScriptErrorInfo& error) override;

    std::vector<std::string> sources;
    std::map<std::string, platform::AppleScriptErrorInfo> failures; // source → error dictionary
    std::set<std::string> throwing;                                 // sources that raise a RuntimeError
};

// Answers every GET with `body`, or raises `failure`; records what was asked.
class FakeHttp final : public platform::Http {
public:
    std::string get(const std::string& url, std::chrono::seconds timeout) override;

    struct Request {
        std::string url;
        std::chrono::seconds timeout;
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> requests;
    std::string body;
    std::string failure; // when set, get() raises a RuntimeError with this message
};

// All fakes, installed as the platform services for the fixture's lifetime.
class FakeServices final : public platform::Services {
public:
    FakeServices();

    std::unique_ptr<platform::Shell> newShell() override { return shells.create(); }
    std::unique_ptr<platform::SharedFileList> openSharedFileList(platform::SharedFileListKind kind) override;
    std::shared_ptr<platform::ProcessInfo> processInfo() override { return processInfo_; }
    platform::Messages& messages() override { return messagesFake; }
    platform::FileSystem& files() override { return filesFake; }
    platform::Preferences& preferences() override { return preferencesFake; }
    platform::System& system() override { return systemFake; }
    platform::Pasteboard& pasteboard() override { return pasteboardFake; }
    platform::Workspace& workspace() override { return workspaceFake; }
    platform::AppleScript& appleScript() override { return appleScriptFake; }
    platform::Http& http() override { return httpFake; }

    FakeProcessInfo& activities() { return *processInfo_; }

    ScriptedShells shells;
    FakeMessages messagesFake;
    FakeFileSystem filesFake;
    FakePreferences preferencesFake;
    FakeSystem systemFake;
    FakePasteboard pasteboardFake;
    FakeWorkspace workspaceFake;
    FakeAppleScript appleScriptFake;
    FakeHttp httpFake;
    std::map<platform::SharedFileListKind, FakeFileList> fileLists;
    std::vector<platform::SharedFileListKind> listsOpened;

private:
    std::shared_ptr<FakeProcessInfo> processInfo_ = std::make_shared<FakeProcessInfo>();
    platform::ScopedServices installed_{*this};
};

} // namespace fakes
