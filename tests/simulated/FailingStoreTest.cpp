/*
 * Breaks one file of the simulated Mac's store by putting a folder in its place, then runs one
 * service call and checks both what it answers and what it logs. Each FailureCase pairs a broken
 * file with a call that turns the service's answer into text, the expected text, and the expected
 * start of the log line. The file has to be broken before the call is made, because the services
 * read or lock the store during the call itself.
 */
#include "ServicesFixture.h"

#include <filesystem>
#include <functional>

// The in-process services on a simulated Mac that fails underneath them: each answers as its macOS
// namesake answers a failure, and logs why, instead of throwing past its caller.
namespace {

namespace fs = std::filesystem;
using platform::SharedFileListKind;
using platform::simulated::Layout;
using platform::simulated::PreferenceScope;
using platform::simulated::SimulatedServices;

// A file replaced by a folder: neither read nor replaced, whoever runs the test, root included.
enum class Broken { State, Lock, HostPreferences };

// The PreferenceStore here serves only to compute the per-host preferences path. The comment on
// each case tells how far a service gets before the broken file stops it.
fs::path brokenFile(const Layout& layout, Broken broken) {
    const platform::simulated::PreferenceStore store(layout);
    switch (broken) {
    case Broken::State:
        return layout.stateFile(); // nothing is read or changed
    case Broken::Lock:
        return layout.lockFile(); // everything is read, nothing changed
    case Broken::HostPreferences: // the first place either lookup searches
        return store.fileOf("com.apple.screensaver", PreferenceScope::CurrentHost);
    }
    // Reached only for a value outside the three enumerators, which the switch leaves unhandled.
    return {};
}

// One service call, its answer written out.
using Call = std::function<std::string(SimulatedServices&, const Layout&)>;

// Reports the list's own error code rather than a return value, since list changes signal failure
// through lastError. For example, an insertion under a broken lock answers "lastError -36".
std::string listError(SimulatedServices& services, SharedFileListKind kind,
                      const std::function<void(platform::SharedFileList&)>& change) {
    const auto list = services.openSharedFileList(kind);
    change(*list);
    return "lastError " + std::to_string(list->lastError());
}

// Renders a size as text, so an empty snapshot compares equal to "0 items".
std::string count(std::size_t items) {
    return std::to_string(items) + " items";
}

struct FailureCase {
    const char* name;
    Broken broken;
    // When namesake is null, the test requires that nothing at all is logged.
    const char* namesake; // the log line's beginning; none for a failure whose answer holds the reason
    Call call;
    // Compared verbatim with the text the call returns.
    std::string answer;
};

// Makes gtest print the case's name rather than its bytes.
void PrintTo(const FailureCase& each, std::ostream* stream) {
    *stream << each.name;
}

// State cases fail while reading, so queries answer empty or none. Lock cases read normally but
// cannot commit a change, so changes report failure.
const FailureCase failureCases[] = {
    {"LoginItemsSnapshot", Broken::State, "LSSharedFileListCopySnapshot",
     [](SimulatedServices& services, const Layout&) {
         return count(services.openSharedFileList(SharedFileListKind::LoginItems)->snapshot().size());
     },
     "0 items"},
    {"RecentItemResolution", Broken::State, "LSSharedFileListItemResolve",
     [](SimulatedServices& services, const Layout&) {
         const auto list = services.openSharedFileList(SharedFileListKind::RecentDocuments);
         return std::string(list->resolve(1, 1) ? "a file" : "none");
     },
     "none"},
    {"LoginItemInsertion", Broken::Lock, "LSSharedFileListInsertItemURL",
     [](SimulatedServices& services, const Layout& layout) {
         return listError(services, SharedFileListKind::LoginItems, [&](platform::SharedFileList& list) {
             list.insertBeforeFirst("Launch Orvenil", layout.applications() / "Orvenil.app");
         });
     },
     "lastError -36"},
    {"RecentItemRemoval", Broken::Lock, "LSSharedFileListItemRemove",
     [](SimulatedServices& services, const Layout&) {
         // Takes the first entry of the snapshot, which can still be read while only the lock is
         // broken. If the list were empty, at(0) would throw and the ASSERT_NO_THROW in the test
         // would fail.
         return listError(services, SharedFileListKind::RecentDocuments,
                          [](platform::SharedFileList& list) { list.remove(list.snapshot().at(0)); });
     },
     "lastError -36"},
    {"PasteboardClearing", Broken::Lock, "NSPasteboard clearContents",
     [](SimulatedServices& services, const Layout&) {
         return std::to_string(services.pasteboard().clearContents());
     },
     "0"},
    {"ActivityBeginning", Broken::Lock, "NSProcessInfo beginActivityWithOptions:reason:",
     [](SimulatedServices& services, const Layout&) {
         return std::string(
             services.processInfo()->beginActivity(platform::ActivityIdleDisplaySleepDisabled, "Running Work")
                 ? "a token"
                 : "none");
     },
     "none"},
    {"ActivityEnd", Broken::Lock, "NSProcessInfo endActivity:",
     [](SimulatedServices& services, const Layout&) {
         // Token 1 never came from beginActivity here; the call must still return normally and log
         // the lock failure.
         services.processInfo()->endActivity(platform::Activity{1});
         return std::string("returned");
     },
     "returned"},
    {"RunningApplications", Broken::State, "NSWorkspace runningApplications",
     [](SimulatedServices& services, const Layout&) {
         return count(services.workspace().runningApplications().size());
     },
     "0 items"},
    {"CurrentApplication", Broken::State, "NSRunningApplication currentApplication",
     [](SimulatedServices& services, const Layout&) {
         // Even with the state unreadable, currentApplication still answers the program's own
         // process identifier.
         return std::string(services.workspace().currentApplication().processIdentifier ==
                                    services.processIdentifier()
                                ? "the program"
                                : "another");
     },
     "the program"},
    {"Hiding", Broken::Lock, "NSRunningApplication hide",
     [](SimulatedServices& services, const Layout&) {
         return std::string(services.workspace().hide(services.processIdentifier()) ? "true" : "false");
     },
     "false"},
    {"Launching", Broken::Lock, "NSWorkspace launchApplicationAtURL:options:configuration:error:",
     [](SimulatedServices& services, const Layout& layout) {
         return std::string(services.workspace().launchApplication(layout.applications() / "Brastel.app",
                                                                   platform::WorkspaceLaunchAndHideOthers)
                                ? "an application"
                                : "none");
     },
     "none"},
    {"OpeningAURL", Broken::Lock, "NSWorkspace openURL:",
     [](SimulatedServices& services, const Layout&) {
         return std::string(services.workspace().openURL("https://www.example.com/") ? "true" : "false");
     },
     "false"},
    {"AppValue", Broken::HostPreferences, "CFPreferencesCopyAppValue",
     [](SimulatedServices& services, const Layout&) {
         return std::string(
             services.preferences().copyAppValue("idleTime", "com.apple.screensaver") ? "a value" : "none");
     },
     "none"},
    {"CurrentHostValue", Broken::HostPreferences, "CFPreferencesCopyValue",
     [](SimulatedServices& services, const Layout&) {
         return std::string(services.preferences().copyCurrentHostValue("idleTime", "com.apple.screensaver")
                                ? "a value"
                                : "none");
     },
     "none"},
    {"ProcessTransformation", Broken::Lock, "TransformProcessType",
     [](SimulatedServices& services, const Layout&) {
         // The integer result is shown as it is; the expected -36 is the same number the list
         // cases report through lastError.
         return std::to_string(services.system().transformToBackgroundApplication());
     },
     "-36"},
    {"Beep", Broken::Lock, "NSBeep",
     [](SimulatedServices& services, const Layout&) {
         services.system().beep();
         return std::string("returned");
     },
     "returned"},
    {"AppleScript", Broken::State, nullptr,
     [](SimulatedServices& services, const Layout& layout) {
         // Here the failure travels in the error dictionary instead of the log. The case checks
         // that the message names the state file and reads the error number.
         platform::AppleScriptErrorInfo error;
         const auto result =
             services.appleScript().execute(R"(tell application "Safari" to activate)", error);
         const bool named =
             error["NSAppleScriptErrorMessage"].find(layout.stateFile().string()) != std::string::npos;
         // With the state broken, this builds "none, the state named, number -10000".
         return (result ? "a result" : "none") + std::string(named ? ", the state named" : "") + ", number " +
                error["NSAppleScriptErrorNumber"];
     },
     "none, the state named, number -10000"},
};

class FailingStore : public simtest::ServicesFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingStore, EachServiceAnswersAsItsNamesakeFailsAndLogsWhy) {
    const FailureCase& c = GetParam();
    const fs::path broken = brokenFile(layout(), c.broken);
    // Removing the file first lets create_directory put a folder at the same path. Any open of
    // that path as a file then fails, whatever the test's privileges.
    fs::remove(broken);
    fs::create_directory(broken);

    std::string answer;
    // A service that throws past its caller fails the test here, before any answer is compared.
    ASSERT_NO_THROW(answer = c.call(services(), layout()));

    EXPECT_EQ(answer, c.answer);
    if (c.namesake == nullptr) {
        EXPECT_TRUE(messages.shown.empty());
        return;
    }
    // Exactly one message is allowed. It must be a log entry, start with the namesake followed by
    // " failed: ", and contain the broken path.
    ASSERT_EQ(messages.shown.size(), 1u);
    const fakes::Message& logged = messages.shown.front();
    EXPECT_EQ(logged.channel, fakes::Channel::Log);
    EXPECT_TRUE(logged.text.starts_with(std::string(c.namesake) + " failed: ")) << logged.text;
    EXPECT_NE(logged.text.find(broken.string()), std::string::npos) << logged.text;
}

// caseName gives each instance the name from its case.
INSTANTIATE_TEST_SUITE_P(SimulatedServices, FailingStore, ::testing::ValuesIn(failureCases),
                         simtest::caseName);

} // namespace
