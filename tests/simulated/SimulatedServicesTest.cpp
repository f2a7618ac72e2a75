/*
 * Tests of the simulated platform services through ServicesFixture, so each test gets a freshly
 * initialised root and records its messages. Each one calls the services as the program does
 * (files, preferences, system, workspace, pasteboard, AppleScript, shared file lists) and then
 * reads the saved State or the root's files to see what the call left behind; changeState sets up
 * a condition before a call. The last tests build SystemLog and SystemLogMessages directly on a
 * bare layout, one of them redirecting this process's standard error into a file to see where a
 * line the log refuses goes.
 */
#include "ServicesFixture.h"
#include "platform/Descriptor.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/SystemLog.h"

#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {

using platform::ActivationPolicy;
using platform::PreferenceValue;
using platform::SharedFileListKind;
using platform::SpecialFolder;
using platform::simulated::Plist;
using platform::simulated::PreferenceScope;
using platform::simulated::State;

using SimulatedServices = simtest::ServicesFixture;

// Throws instead of answering end(), so a missing process fails the test with its name.
const platform::simulated::SimulatedProcess& processNamed(const State& state, const std::string& name) {
    const auto found = std::find_if(state.processes.begin(), state.processes.end(),
                                    [&](const auto& process) { return process.name == name; });
    if (found == state.processes.end())
        throw std::runtime_error("no process " + name);
    return *found;
}

TEST_F(SimulatedServices, FilesStayInsideTheRoot) {
    auto& files = services().files();
    // Each path here is outside the root, relative, or the root or its simmac folder; all are
    // refused, and the state file still exists, so no refused removal reached it.
    EXPECT_THROW(files.exists("/etc/passwd"), platform::RuntimeError);
    EXPECT_THROW(files.remove(layout().root() / ".." / "elsewhere"), platform::RuntimeError);
    EXPECT_THROW(files.entries("relative/path"), platform::RuntimeError);
    EXPECT_THROW(files.remove(layout().root()), platform::RuntimeError);
    EXPECT_THROW(files.remove(layout().simmacFolder()), platform::RuntimeError);
    EXPECT_TRUE(std::filesystem::exists(layout().stateFile()));

    // A link in the Trash to a folder outside: the link goes, what it points to stays.
    simtest::TemporaryFolder outside;
    std::ofstream(outside.path() / "precious") << "keep";
    // The link lies inside the root but resolves outside it: paths through it are refused, while
    // the link itself may go.
    const auto link = layout().trash() / "link";
    std::filesystem::create_directory_symlink(outside.path(), link);
    EXPECT_THROW(files.remove(link / "precious"), platform::RuntimeError);
    EXPECT_THROW(files.entries(link), platform::RuntimeError);
    EXPECT_TRUE(files.remove(link));
    EXPECT_TRUE(std::filesystem::exists(outside.path() / "precious"));
    EXPECT_EQ(files.specialFolder(SpecialFolder::Trash), layout().trash());
    EXPECT_EQ(files.specialFolder(SpecialFolder::Applications), layout().applications());
}

TEST_F(SimulatedServices, VisibilityFlagLivesInTheStateAndLeavesWithTheItem) {
    auto& files = services().files();
    const auto library = *files.specialFolder(SpecialFolder::UserLibrary);
    EXPECT_FALSE(files.isVisible(library)); // hidden out of the box, as on macOS
    files.setVisible(library, true);
    EXPECT_TRUE(files.isVisible(library));

    // This file exists in the initial Trash; it is hidden, removed, then recreated under the same
    // name.
    const auto note = layout().trash() / "Ancienne note.txt";
    files.setVisible(note, false);
    ASSERT_TRUE(files.remove(note));
    // Removing an item that is gone answers false rather than throwing.
    EXPECT_FALSE(files.remove(note));
    std::ofstream(note) << "again";
    // The new file is visible, so the hidden flag left with the removed one.
    EXPECT_TRUE(files.isVisible(note));
    // isVisible on a missing path throws, unlike remove.
    EXPECT_THROW(files.isVisible(layout().trash() / "missing"), platform::RuntimeError);
}

TEST_F(SimulatedServices, PrivacyDatabaseIsReadableOnlyWithFullDiskAccess) {
    auto& files = services().files();
    const auto database =
        services().system().environmentVariable("HOME") + "/Library/Application Support/com.apple.TCC/TCC.db";
    EXPECT_TRUE(files.isReadable(database));
    // The database starts readable under the initial state; clearing the flag makes it unreadable
    // though the file is unchanged.
    changeState([](State& state) { state.fullDiskAccess = false; });
    EXPECT_FALSE(files.isReadable(database));
}

TEST_F(SimulatedServices, EntriesComeSortedAndRemovalTakesContent) {
    auto& files = services().files();
    const auto entries = files.entries(layout().trash());
    ASSERT_EQ(entries, (std::vector<std::filesystem::path>{layout().trash() / "Ancienne note.txt",
                                                           layout().trash() / "Vieux dossier"}));
    // Removing the folder takes what it holds with it.
    EXPECT_TRUE(files.remove(entries[1]));
    EXPECT_FALSE(std::filesystem::exists(entries[1]));
}

TEST_F(SimulatedServices, AppValuesAreSearchedAsCFPreferencesSearches) {
    auto store = preferences();
    const std::string key = "SearchKey";
    const struct {
        const char* domain;
        PreferenceScope scope;
        std::int64_t value;
    } places[] = {
        {"NSGlobalDomain", PreferenceScope::AnyHost, 4},
        {"NSGlobalDomain", PreferenceScope::CurrentHost, 3},
        {"com.example.app", PreferenceScope::AnyHost, 2},
        {"com.example.app", PreferenceScope::CurrentHost, 1},
    };
    auto& cf = services().preferences();
    // Nothing has been written yet, so the search finds no value.
    EXPECT_EQ(cf.copyAppValue(key, "com.example.app"), std::nullopt);
    // Each place added wins over those added before it.
    for (const auto& place : places) {
        store.write(place.domain, key, Plist::integer(place.value), place.scope);
        EXPECT_EQ(cf.copyAppValue(key, "com.example.app"), PreferenceValue(place.value)) << place.value;
    }
    // copyCurrentHostValue reads the current-host value of the app domain, here 1 from the last
    // place written.
    EXPECT_EQ(cf.copyCurrentHostValue(key, "com.example.app"), PreferenceValue(std::int64_t{1}));
    // The initial root holds idleTime 300 for the screensaver at the current host, and no Dock
    // autohide there.
    EXPECT_EQ(cf.copyCurrentHostValue("idleTime", "com.apple.screensaver"),
              PreferenceValue(std::int64_t{300}));
    EXPECT_EQ(cf.copyCurrentHostValue("autohide", "com.apple.dock"), std::nullopt);
}

TEST_F(SimulatedServices, PreferenceKindsMapToValues) {
    auto store = preferences();
    // An array has no variant of its own and comes back as OtherPreferenceValue; the string "0"
    // stays a string, not a number or false.
    const std::pair<Plist, PreferenceValue> kinds[] = {
        {Plist::boolean(true), true},
        {Plist::integer(-7), std::int64_t{-7}},
        {Plist::real(0.5), 0.5},
        {Plist::string("0"), std::string("0")},
        {Plist::array(), platform::OtherPreferenceValue{}},
    };
    for (const auto& [stored, expected] : kinds) {
        // Each write replaces the same key, so each read sees only the latest kind.
        store.write("com.example.kinds", "Value", stored, PreferenceScope::AnyHost);
        EXPECT_EQ(services().preferences().copyAppValue("Value", "com.example.kinds"), expected);
    }
}

TEST_F(SimulatedServices, SystemAnswersFromTheState) {
    auto& system = services().system();
    const struct {
        const char* version;
        bool atLeast10_14;
        bool atLeast14;
    } versions[] = {
        {"10.13.6", false, false}, {"10.14", true, false}, {"14.0", true, true}, {"15.2.1", true, true}};
    // Versions compare part by part as numbers: 10.13.6 is below 10.14, 10.14 without a third part
    // meets it, and 14.0 and 15.2.1 both meet 14.0.
    for (const auto& each : versions) {
        changeState([&](State& state) { state.osVersion = each.version; });
        EXPECT_EQ(system.isAtLeast(10, 14), each.atLeast10_14) << each.version;
        EXPECT_EQ(system.isAtLeast(14, 0), each.atLeast14) << each.version;
    }
    changeState([](State& state) { state.osVersion = "fifteen"; });
    // A version that is not made of numbers makes isAtLeast throw rather than answer.
    EXPECT_THROW(system.isAtLeast(10, 9), platform::RuntimeError);
    EXPECT_EQ(system.environmentVariable("HOME"), layout().home().string());
}

TEST_F(SimulatedServices, ProgramRunsUntilItsServicesGo) {
    const auto self = services().workspace().currentApplication();
    EXPECT_EQ(self.localizedName, "Orvenil");
    EXPECT_EQ(self.activationPolicy, ActivationPolicy::Accessory); // LSUIElement
    // The transform answers 0 and saves the program's process as Prohibited in the state.
    EXPECT_EQ(services().system().transformToBackgroundApplication(), 0);
    EXPECT_EQ(processNamed(state(), "Orvenil").activationPolicy, ActivationPolicy::Prohibited);

    // The activity is saved in the state, where every services object on this layout reads it.
    const auto activity =
        services().processInfo()->beginActivity(platform::ActivityIdleDisplaySleepDisabled, "Why");
    ASSERT_EQ(state().activities.size(), 1u);
    {
        fakes::FakeMessages quiet;
        // A second services object on the same layout acts as another program with its own process
        // id; its activity is ended when it goes out of scope, with no endActivity.
        platform::simulated::SimulatedServices second(layout(), quiet);
        EXPECT_NE(second.processIdentifier(), services().processIdentifier());
        second.processInfo()->beginActivity(1, "Second");
    }
    EXPECT_EQ(state().activities.size(), 1u); // the second program's activity ended when it quit
    services().processInfo()->endActivity(*activity);
    EXPECT_TRUE(state().activities.empty());

    changeState(
        [&](State& state) { std::erase_if(state.processes, [](auto& p) { return p.name == "Orvenil"; }); });
    // With the program's process gone from the state, the transform answers -600 instead of 0.
    EXPECT_EQ(services().system().transformToBackgroundApplication(), -600);
    // Whatever the state says, the program knows itself.
    EXPECT_EQ(services().workspace().currentApplication().processIdentifier, services().processIdentifier());
}

TEST_F(SimulatedServices, PasteboardCountsEachClear) {
    changeState([](State& state) { state.pasteboardItems = {"texte"}; });
    const std::int64_t before = state().pasteboardChangeCount;
    // clearContents empties the items and answers the change count one above its earlier value.
    EXPECT_EQ(services().pasteboard().clearContents(), before + 1);
    EXPECT_TRUE(state().pasteboardItems.empty());
}

TEST_F(SimulatedServices, LaunchingAnApplicationStartsItOnceAndHidesTheOthers) {
    auto& workspace = services().workspace();
    const auto brastel = layout().applications() / "Brastel.app";
    // Brastel.app is in the initial Applications folder; launching with hide-others starts it
    // shown and hides other regular processes such as Safari.
    const auto launched = workspace.launchApplication(brastel, platform::WorkspaceLaunchAndHideOthers);
    ASSERT_TRUE(launched);
    EXPECT_EQ(launched->localizedName, "Brastel");
    EXPECT_FALSE(launched->hidden);
    EXPECT_TRUE(processNamed(state(), "Safari").hidden);
    EXPECT_FALSE(processNamed(state(), "Dock").hidden); // not a regular application

    // Launching it again answers the running process, same id, rather than starting a second one.
    EXPECT_EQ(workspace.launchApplication(brastel, 0)->processIdentifier, launched->processIdentifier);
    std::filesystem::remove_all(brastel);
    // Once the bundle is gone from the root, launching answers nothing.
    EXPECT_FALSE(workspace.launchApplication(brastel, 0));
    EXPECT_FALSE(workspace.launchApplication("/Applications/Brastel.app", 0)); // not the simulated Mac's
}

TEST_F(SimulatedServices, OpenedURLsAreRecorded) {
    auto& workspace = services().workspace();
    EXPECT_TRUE(
        workspace.openURL("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
    // A text with no scheme is refused and not recorded, so the state holds the first URL alone.
    EXPECT_FALSE(workspace.openURL("no scheme"));
    EXPECT_EQ(state().openedURLs,
              (std::vector<std::string>{
                  "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"}));
}

struct UrlCase {
    const char* name;
    std::string url;
    bool opened;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const UrlCase& each, std::ostream* stream) {
    *stream << each.name;
}

// A URL is taken when it has a scheme and something after it, however long it is.
const UrlCase urlCases[] = {
    {"WebAddress", "https://www.example.com/", true},
    {"EveryCharacterASchemeMayHold", "a+b.c-9:x", true},
    {"NoScheme", "www.example.com", false},
    {"SchemeStartingWithADigit", "9p://host", false},
    {"UnderscoreInTheScheme", "x_y:z", false},
    {"LetterBeyondAscii", "é:x", false},
    {"NothingAfterTheScheme", "mailto:", false},
    {"LineBreakAfterTheScheme", "https://a\nb", false},
    {"CarriageReturnAfterTheScheme", "https://a\rb", false},
    {"FortyThousandCharacters", "https://www.example.com/" + std::string(40000, 'a'), true},
    {"FortyThousandCharacterScheme", std::string(40000, 'x') + ":y", true},
    {"FortyThousandCharactersWithoutScheme", std::string(40000, 'a'), false},
    {"FortyThousandCharactersAndALineBreak", "https://" + std::string(40000, 'a') + "\n", false},
};

// Each case gets its own fixture, so openedURLs starts empty and holds at most the one URL tried.
class OpenURL : public simtest::ServicesFixture, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(OpenURL, TakesAnAddressWithAScheme) {
    const UrlCase& each = GetParam();
    EXPECT_EQ(services().workspace().openURL(each.url), each.opened);
    // A refused URL must leave openedURLs empty, so acceptance and recording are checked together.
    EXPECT_EQ(state().openedURLs,
              each.opened ? std::vector<std::string>{each.url} : std::vector<std::string>{});
}

// caseName makes each case's name the test's, e.g.
// Workspace/OpenURL.TakesAnAddressWithAScheme/NoScheme.
INSTANTIATE_TEST_SUITE_P(Workspace, OpenURL, ::testing::ValuesIn(urlCases), simtest::caseName);

TEST_F(SimulatedServices, AppleScriptActivatesTheNamedApplication) {
    const std::string name = R"(Say "Hi" \ Co)";
    changeState([&](State& state) {
        // The process is put straight into the state so the script has a target of that name.
        platform::simulated::launchProcess(state,
                                           {name, 0, ActivationPolicy::Regular, true, "", 0, std::nullopt});
    });
    platform::AppleScriptErrorInfo error;
    // Success answers "" with error left empty; the named application is shown and others such as
    // Mail are hidden.
    EXPECT_EQ(services().appleScript().execute(R"(tell application "Say \"Hi\" \\ Co" to activate)", error),
              "");
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(processNamed(state(), name).hidden);
    EXPECT_TRUE(processNamed(state(), "Mail").hidden);
}

TEST_F(SimulatedServices, AppleScriptFailuresFillTheErrorDictionary) {
    const struct {
        const char* source;
        const char* message;
        const char* number;
    } failures[] = {
        {R"(tell application "Nope" to activate)", "Can’t get application \"Nope\".", "-1728"},
        {R"(tell application "Safari" to quit)", "Expected expression but found identifier.", "-2741"},
        // osascript's statements are not understood in process.
        {"output muted of (get volume settings)", "Expected expression but found identifier.", "-2741"},
    };
    for (const auto& failure : failures) {
        // A fresh dictionary for each case keeps one case's keys from showing in the next.
        platform::AppleScriptErrorInfo error;
        EXPECT_EQ(services().appleScript().execute(failure.source, error), std::nullopt);
        EXPECT_EQ(error["NSAppleScriptErrorMessage"], failure.message);
        EXPECT_EQ(error["NSAppleScriptErrorNumber"], failure.number);
    }
}

TEST_F(SimulatedServices, LoginItemsAreInsertedResolvedAndRemoved) {
    const auto bundle = layout().applications() / "Orvenil.app";
    auto list = services().openSharedFileList(SharedFileListKind::LoginItems);
    // The initial state has no login items.
    EXPECT_TRUE(list->snapshot().empty());
    list->insertBeforeFirst("Launch Orvenil", bundle);
    EXPECT_EQ(list->lastError(), 0);
    // A bundle missing from the root sets lastError to -43 and adds nothing, as the single item
    // after reopening shows.
    list->insertBeforeFirst("Missing", layout().applications() / "Nope.app");
    EXPECT_EQ(list->lastError(), -43);

    // A list opened afresh reads the state again, so the first insertion outlived its list object.
    auto reopened = services().openSharedFileList(SharedFileListKind::LoginItems);
    const auto items = reopened->snapshot();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(reopened->resolve(items[0], 1), bundle);
    // The state keeps the path as seen inside the simulated Mac, without the root, while resolve
    // gives the real path under the root.
    EXPECT_EQ(state().loginItems.front().path, "/Applications/Orvenil.app");
    reopened->remove(items[0]);
    EXPECT_EQ(reopened->lastError(), 0);
    reopened->remove(items[0]); // an item of an older snapshot whose entry is gone
    EXPECT_EQ(reopened->lastError(), -43);
}

// The error code is the caller's only answer: a refused insertion gives no item to resolve or remove.
TEST_F(SimulatedServices, ARefusedLoginItemInsertionAnswersNoItem) {
    const auto bundle = layout().applications() / "Orvenil.app";
    // With loginItemsError set in the state, the insertion fails with that code and answers item
    // 0.
    changeState([](State& state) { state.loginItemsError = -60; });
    auto list = services().openSharedFileList(SharedFileListKind::LoginItems);
    EXPECT_EQ(list->insertBeforeFirst("Launch Orvenil", bundle), platform::SharedFileListItem{0});
    EXPECT_EQ(list->lastError(), -60);
    EXPECT_TRUE(list->snapshot().empty());

    // Clearing the code lets the same list object insert, and its snapshot then holds just that
    // item.
    changeState([](State& state) { state.loginItemsError = 0; });
    const platform::SharedFileListItem inserted = list->insertBeforeFirst("Launch Orvenil", bundle);
    EXPECT_EQ(list->lastError(), 0);
    EXPECT_EQ(list->snapshot(), std::vector<platform::SharedFileListItem>{inserted});
}

TEST_F(SimulatedServices, InsertingAListedFileMovesItToTheFront) {
    changeState([](State& state) {
        state.loginItems = {{"Safari", "/Applications/Safari.app"},
                            {"Old name", "/Applications/Orvenil.app"}};
    });
    auto list = services().openSharedFileList(SharedFileListKind::LoginItems);
    // Orvenil.app is already listed second under another name; inserting it moves it to the front
    // under the new name, with no duplicate.
    list->insertBeforeFirst("Launch Orvenil", layout().applications() / "Orvenil.app");
    EXPECT_EQ(list->lastError(), 0);
    EXPECT_EQ(state().loginItems,
              (std::vector<platform::simulated::SharedFileEntry>{
                  {"Launch Orvenil", "/Applications/Orvenil.app"}, {"Safari", "/Applications/Safari.app"}}));
}

TEST_F(SimulatedServices, RecentItemsResolveOnlyToFilesOfTheRoot) {
    auto servers = services().openSharedFileList(SharedFileListKind::RecentServers);
    // The first recent server is a URL, so resolve answers nothing, while the first recent
    // document resolves to a file in the simulated home.
    EXPECT_EQ(servers->resolve(servers->snapshot().at(0), 1), std::nullopt); // a URL, not a file
    auto documents = services().openSharedFileList(SharedFileListKind::RecentDocuments);
    EXPECT_EQ(documents->resolve(documents->snapshot().at(0), 1),
              layout().home() / "Documents" / "Rapport.txt");
}

TEST(SystemLog, AppendsStampedLinesAndPassesDialogsOn) {
    simtest::TemporaryFolder folder;
    const platform::simulated::Layout layout(folder.path());
    std::filesystem::create_directory(layout.simmacFolder()); // the lock's folder; nothing else is needed
    // Each line the log keeps ends with " Orvenil: " and the text, after a stamp.
    platform::simulated::SystemLog log(layout, "Orvenil");
    fakes::FakeMessages dialogs;
    // SystemLogMessages writes log lines to the SystemLog and passes message boxes to the wrapped
    // messages, so dialogs records the box alone.
    platform::simulated::SystemLogMessages messages(dialogs, log);
    messages.log("✅ Restauré : Safari");
    messages.log("Corbeille vidée avec succès.");
    messages.messageBox("Boîte");

    std::ifstream file(log.file());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // Only the two log calls wrote lines; the box went to dialogs, not to the file.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" Orvenil: ✅ Restauré : Safari")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" Orvenil: Corbeille vidée avec succès.")) << lines[1];
    EXPECT_EQ(dialogs.shown, (std::vector<fakes::Message>{{fakes::Channel::Box, "Boîte"}}));
}

// What this process writes on standard error while it lives, kept in a file instead.
class StandardErrorKept {
public:
    // saved_ keeps a copy of the current standard error so the destructor can put it back.
    explicit StandardErrorKept(const std::filesystem::path& file)
        : file_(file)
        , saved_(::dup(STDERR_FILENO)) {
        // The file is truncated first; kept closes at the end of the constructor, while the copy
        // dup2 puts on descriptor 2 keeps the file open, without O_CLOEXEC.
        const platform::Descriptor kept(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ::dup2(kept.get(), STDERR_FILENO);
    }
    // dup2 closes the file's copy on descriptor 2 as it restores the saved one; saved_ itself
    // closes afterwards as a member.
    ~StandardErrorKept() { ::dup2(saved_.get(), STDERR_FILENO); }
    StandardErrorKept(const StandardErrorKept&) = delete;
    StandardErrorKept& operator=(const StandardErrorKept&) = delete;

    std::string text() const { return simtest::fileText(file_); }

private:
    std::filesystem::path file_;
    platform::Descriptor saved_;
};

// A line the log cannot take (a folder where its file should be) goes to standard error with the reason, and
// the caller goes on, as NSLog never fails its caller.
TEST(SystemLog, ALineItCannotTakeGoesToStandardError) {
    simtest::TemporaryFolder folder;
    const platform::simulated::Layout layout(folder.path() / "mac");
    std::filesystem::create_directories(layout.simmacFolder());
    platform::simulated::SystemLog log(layout, "Orvenil");
    // A folder where the log's file should be makes writing the line fail.
    std::filesystem::create_directory(log.file());
    fakes::FakeMessages dialogs;
    platform::simulated::SystemLogMessages messages(dialogs, log);

    std::string said;
    {
        const StandardErrorKept kept(folder.path() / "standard error");
        EXPECT_NO_THROW(messages.log("Corbeille vidée avec succès."));
        // The text is read inside the block, before kept restores standard error.
        said = kept.text();
    }
    // The refused line comes first, then the reason, which names the log file's path.
    EXPECT_TRUE(said.starts_with("Corbeille vidée avec succès.\n(not in the system log: ")) << said;
    EXPECT_NE(said.find(log.file().string()), std::string::npos) << said;
}

} // namespace
