// Start-up and the appearance switch against a real simulated Mac.
#include "AppFixture.h"
#include "app/Appearance.h"
#include "simulated/ServicesFixture.h"
#include "support/CaseName.h"
#include "support/ProcFile.h"

#include <QMenu>
#include <QPalette>
#include <QtCore/qtestsupport_core.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace apptest {
namespace {

using platform::DialogButton;

// Lines that another tool runs on the simulated Mac.
const char* const lightLine = "defaults delete -g AppleInterfaceStyle";
const char* const darkLine = "defaults write -g AppleInterfaceStyle Dark";
const char* const otherKeyLine = "defaults write -g SomeOtherKey -int 7";

class SimulatedStart : public simtest::ServicesFixture {
protected:
    explicit SimulatedStart(const std::filesystem::path& rootInFolder = "mac root")
        : ServicesFixture(rootInFolder) {}

    class App& app() {
        return app_.get();
    }

    // simmac with these arguments on this root (the one given, else the test's), which must succeed.
    void simmac(const std::vector<std::string>& arguments, const std::filesystem::path& root = {}) {
        const simtest::Answer answer = simtest::runSimmac(
            arguments, simtest::environmentWith(
                           {"ORVENIL_SIMULATED_MAC=" + (root.empty() ? layout().root() : root).string()}));
        ASSERT_EQ(answer.status, 0) << answer.error;
    }

    void setDark(bool dark) { simmac({"sh", "-c", dark ? darkLine : lightLine}); }

    // Whether the menu shows this appearance: the dark-mode item's title, an icon of the main menu and one of
    // the Dock submenu, and the palette.
    bool menuShows(bool dark) {
        return app().DarkModeMenu->text() == (dark ? QStringLiteral("Désactiver le mode sombre")
                                                   : QStringLiteral("Activer le mode sombre")) &&
               imageOf(app().QuitMenu->icon()) == imageOf(NamedIcons::logout_exit, dark) &&
               imageOf(app().sma->icon()) == imageOf(NamedIcons::Dock_Align_Down, dark) &&
               (QApplication::palette().color(QPalette::Window).lightness() < 128) == dark;
    }

    // How many builds have run: each leaves five entries of the Dock submenu.
    std::size_t builds() { return AppInspector::items(app()).size() / 5; }

    // The program's own process on the simulated Mac.
    platform::simulated::SimulatedProcess ownProcess() {
        const auto processes = state().processes;
        const auto own = std::find_if(processes.begin(), processes.end(), [&](const auto& process) {
            return process.processIdentifier == services().processIdentifier();
        });
        return own == processes.end() ? platform::simulated::SimulatedProcess{} : *own;
    }

private:
    TestApp app_;
};

struct Mac {
    const char* name;
    std::string osVersion;
    bool fullDiskAccess;
    bool databasePresent;
    std::optional<DialogButton> dialogAnswer; // none: no dialog may be shown
};

class StartUp : public SimulatedStart, public ::testing::WithParamInterface<Mac> {};

TEST_P(StartUp, AsksForAccessOnlyWhereItIsMissing) {
    const Mac& mac = GetParam();
    changeState([&](platform::simulated::State& state) {
        state.osVersion = mac.osVersion;
        state.fullDiskAccess = mac.fullDiskAccess;
    });
    if (!mac.databasePresent)
        std::filesystem::remove(layout().tccDatabase());
    if (mac.dialogAnswer)
        messages.answers.push_back(*mac.dialogAnswer);

    app().guarded([this] { app().Event_Opening(); });

    std::vector<fakes::Message> shown;
    if (!mac.databasePresent)
        shown.push_back({fakes::Channel::Log,
                         "⚠️ Impossible de trouver TCC.db à " + layout().tccDatabase().string()});
    if (mac.dialogAnswer)
        shown.push_back({fakes::Channel::Dialog, "Accès complet au disque requis"});
    EXPECT_EQ(messages.shown, shown);
    const std::vector<std::string> pane{
        "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"};
    EXPECT_EQ(state().openedURLs,
              mac.dialogAnswer == DialogButton::Action ? pane : std::vector<std::string>{});
    EXPECT_EQ(ownProcess().activationPolicy, platform::ActivationPolicy::Prohibited); // background
    const bool widgets = mac.osVersion.starts_with("14");
    ASSERT_NE(AppInspector::statusItem(app()), nullptr);
    EXPECT_EQ(AppInspector::statusItem(app())->contextMenu(), AppInspector::menu(app()).get());
    EXPECT_EQ(AppInspector::menu(app())->actions().size(), widgets ? 33 : 32);
}

INSTANTIATE_TEST_SUITE_P(
    FullDiskAccess, StartUp,
    ::testing::Values(Mac{"HighSierraWithoutAccess", "10.13.6", false, true, std::nullopt},
                      Mac{"SonomaWithAccess", "14.5", true, true, std::nullopt},
                      Mac{"SonomaWithoutAccessOpensSettings", "14.5", false, true, DialogButton::Action},
                      Mac{"SonomaWithoutAccessCancelled", "14.5", false, true, DialogButton::Cancel},
                      Mac{"SonomaWithoutDatabase", "14.5", true, false, DialogButton::Action}),
    testsupport::caseName);

// Another tool flips the appearance while the program runs: the watch rebuilds the menu to match.
TEST_F(SimulatedStart, AppearanceSwitchByAnotherToolRebuildsTheMenu) {
    AppearanceWatch watch(layout().root(), layout().preferences(), macStands());
    app().guarded([this] { app().Event_Opening(); });

    const auto switchTo = [&](const std::string& line, bool dark) {
        SCOPED_TRACE(line);
        const auto before = AppInspector::statusItem(app());
        const simtest::Answer answer = simtest::runSimmac(
            {"sh", "-c", line},
            simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + layout().root().string()}));
        ASSERT_EQ(answer.status, 0) << answer.error;
        ASSERT_TRUE(QTest::qWaitFor([&] { return AppInspector::statusItem(app()) != before; }, 30000));
        EXPECT_EQ(AppInspector::items(app()).size(), dark ? 10u : 15u);
        EXPECT_EQ(app().DarkModeMenu->text(), dark ? QStringLiteral("Désactiver le mode sombre")
                                                   : QStringLiteral("Activer le mode sombre"));
        EXPECT_EQ(imageOf(app().DarkModeMenu->icon()),
                  dark ? imageOf(NamedIcons::dark_mode_On, true) : imageOf(NamedIcons::dark_mode_Off, false));
        EXPECT_EQ(imageOf(app().QuitMenu->icon()), imageOf(NamedIcons::logout_exit, dark));
        EXPECT_EQ(imageOf(app().sma->icon()), imageOf(NamedIcons::Dock_Align_Down, dark));
        EXPECT_EQ(imageOf(app().OpenBrastelMenu->icon()), imageOf(NamedIcons::brastel_16x16, false));
        EXPECT_EQ(imageOf(AppInspector::statusItem(app())->icon()),
                  imageOf(NamedIcons::menubaricon20, false));
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() < 128, dark);
    };
    switchTo("defaults write -g AppleInterfaceStyle Dark", true);
    switchTo("defaults delete -g AppleInterfaceStyle", false);
    EXPECT_TRUE(messages.shown.empty());
}

// A folder that the system will not watch (the user's inotify watches used up by other programs): the watch
// looks at it every second instead, follows every switch, and says why, once, in the system log. The test
// runs again in a user namespace of its own whose limit of watches is 0.
const char* const noWatchesVariable = "ORVENIL_TEST_WITHOUT_INOTIFY_WATCHES";
const char* const withoutWatches = "echo 0 > /proc/sys/user/max_inotify_watches && exec \"$0\" \"$@\"";

int runWithoutInotifyWatches(const std::vector<std::string>& command) {
    std::vector<std::string> arguments{"/usr/bin/unshare", "--user", "--map-root-user",
                                       "/bin/sh",          "-c",     withoutWatches};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const pid_t child =
        simtest::startProcess(arguments, simtest::environmentWith({std::string(noWatchesVariable) + "=1"}));
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(SimulatedStart, AFolderThatCannotBeWatchedIsLookedAt) {
    if (std::getenv(noWatchesVariable) == nullptr) {
        if (runWithoutInotifyWatches({"/bin/true"}) != 0)
            GTEST_SKIP() << "no user namespace here whose inotify limit can be set";
        const ::testing::TestInfo& self = *::testing::UnitTest::GetInstance()->current_test_info();
        EXPECT_EQ(runWithoutInotifyWatches(
                      {std::filesystem::read_symlink("/proc/self/exe").string(),
                       std::string("--gtest_filter=") + self.test_suite_name() + "." + self.name()}),
                  0);
        return;
    }
    AppearanceWatch watch(layout().root(), layout().preferences(), macStands());
    app().guarded([this] { app().Event_Opening(); });
    for (const bool dark : {true, false, true}) {
        setDark(dark);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menuShows(dark); }, 30000))
            << "the switch to " << (dark ? "dark" : "light") << " is not followed";
    }
    EXPECT_EQ(builds(), 4u);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.front().channel, fakes::Channel::Log);
    EXPECT_EQ(messages.shown.front().text,
              "Cannot watch " + layout().root().parent_path().string() +
                  " for appearance switches: the user's inotify watches are used up "
                  "(fs.inotify.max_user_watches); looking at it every second until it can be watched");
}

// Each item takes its icon from the appearance of the moment it is made. Another tool writes the global
// domain while a build runs, before chosen probes' lines: once the build has ended, one more comes when its
// icons showed another appearance than the one in force, however many writes came, and the menu shows the
// appearance at rest everywhere, as a build made at rest does; writes that leave the appearance alone build
// nothing more.
struct Write {
    const std::string* beforeLine; // a probe's
    const char* line;              // run by another tool
};

struct WritesDuringBuild {
    const char* name;
    std::vector<Write> writes; // during the build that the switch to dark starts, in the order of the lines
    bool darkAtRest;
    std::size_t builds; // in all, the first one's included
};

// Runs `before` ahead of every command line, on the main thread, while the build waits for the line.
class BeforeEachLine final : public platform::ForwardingServices {
public:
    BeforeEachLine(platform::Services& inner, std::function<void(const std::string&)> before)
        : ForwardingServices(inner)
        , before_(std::move(before)) {}

    std::unique_ptr<platform::Shell> newShell() override {
        return std::make_unique<Shell>(ForwardingServices::newShell(), before_);
    }

private:
    class Shell final : public platform::Shell {
    public:
        Shell(std::unique_ptr<platform::Shell> inner, const std::function<void(const std::string&)>& before)
            : inner_(std::move(inner))
            , before_(before) {}

        platform::ShellRun run(const std::string& commandLine) override {
            before_(commandLine);
            return inner_->run(commandLine);
        }

    private:
        std::unique_ptr<platform::Shell> inner_;
        const std::function<void(const std::string&)>& before_;
    };

    std::function<void(const std::string&)> before_;
};

// What every item of the menu and of its Dock submenu shows.
struct ItemLook {
    QString title;
    QImage icon;
};

std::vector<ItemLook> menuLook(const QMenu& menu) {
    std::vector<ItemLook> look;
    for (const QAction* action : menu.actions()) {
        look.push_back({action->text(), imageOf(action->icon())});
        if (action->menu() != nullptr) {
            for (const ItemLook& entry : menuLook(*action->menu()))
                look.push_back(entry);
        }
    }
    return look;
}

class AppearanceWrittenDuringBuild : public SimulatedStart,
                                     public ::testing::WithParamInterface<WritesDuringBuild> {};

TEST_P(AppearanceWrittenDuringBuild, TheMenuAtRestShowsTheAppearanceAtRest) {
    const WritesDuringBuild& each = GetParam();
    std::deque<Write> pending;
    BeforeEachLine writing(platform::services(), [&](const std::string& line) {
        if (!pending.empty() && line == *pending.front().beforeLine) {
            simmac({"sh", "-c", pending.front().line});
            pending.pop_front();
        }
    });
    platform::ScopedServices installed(writing);
    AppearanceWatch watch(layout().root(), layout().preferences(), macStands());
    app().guarded([this] { app().Event_Opening(); });
    ASSERT_TRUE(menuShows(false));

    pending.assign(each.writes.begin(), each.writes.end());
    setDark(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return builds() >= each.builds; }, 30000)) << "builds: " << builds();
    EXPECT_TRUE(pending.empty()) << "a write's line did not run";
    QTest::qWait(1500); // room for a build too many
    EXPECT_EQ(builds(), each.builds);
    EXPECT_TRUE(menuShows(each.darkAtRest));

    const std::vector<ItemLook> shown = menuLook(*AppInspector::menu(app()));
    AppInspector::buildMenu(app());
    const std::vector<ItemLook> atRest = menuLook(*AppInspector::menu(app()));
    ASSERT_EQ(shown.size(), atRest.size());
    for (std::size_t item = 0; item < shown.size(); ++item) {
        EXPECT_EQ(shown[item].title, atRest[item].title);
        EXPECT_TRUE(shown[item].icon == atRest[item].icon)
            << "\"" << shown[item].title.toStdString() << "\" shows another icon than at rest";
    }
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Watch, AppearanceWrittenDuringBuild,
                         ::testing::Values(WritesDuringBuild{"AwayAndBackAroundTheDockSubmenu",
                                                             {{&probeLines::menuBar, lightLine},
                                                              {&probeLines::dockEdge, darkLine}},
                                                             true,
                                                             3},
                                           WritesDuringBuild{"AwayAndBackAroundTheFinderRows",
                                                             {{&probeLines::hiddenFiles, lightLine},
                                                              {&probeLines::darkMode, darkLine}},
                                                             true,
                                                             3},
                                           WritesDuringBuild{"SevenSwitchesEndingLight",
                                                             {{&probeLines::desktopIcons, lightLine},
                                                              {&probeLines::menuBar, darkLine},
                                                              {&probeLines::dockEdge, lightLine},
                                                              {&probeLines::hiddenFiles, darkLine},
                                                              {&probeLines::extensions, lightLine},
                                                              {&probeLines::sound, darkLine},
                                                              {&probeLines::microphone, lightLine}},
                                                             false,
                                                             3},
                                           WritesDuringBuild{"OtherKeysAndTheSameStyleAgain",
                                                             {{&probeLines::desktopIcons, otherKeyLine},
                                                              {&probeLines::dockEdge, darkLine},
                                                              {&probeLines::hiddenFiles, otherKeyLine},
                                                              {&probeLines::sound, otherKeyLine},
                                                              {&probeLines::darkMode, darkLine}},
                                                             true,
                                                             2}),
                         testsupport::caseName);

// Writes that leave the appearance as it is build nothing, however many come: other keys of the global
// domain, the same style written again, other domains.
TEST_F(SimulatedStart, WritesThatLeaveTheAppearanceBuildNothing) {
    setDark(true);
    AppearanceWatch watch(layout().root(), layout().preferences(), macStands());
    app().guarded([this] { app().Event_Opening(); });
    ASSERT_TRUE(menuShows(true));
    for (int round = 0; round < 5; ++round) {
        simmac({"sh", "-c",
                "defaults write -g SomeOtherKey -int " + std::to_string(round) + " && " + darkLine +
                    " && defaults write com.apple.dock tilesize -int 4" + std::to_string(round)});
        QTest::qWait(100); // each round seen on its own, as a writer in a loop comes
    }
    QTest::qWait(1500);
    EXPECT_EQ(builds(), 1u);
    setDark(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuShows(false); }, 30000));
    QTest::qWait(1500);
    EXPECT_EQ(builds(), 2u) << "one switch, one build";
}

// The watch follows the Preferences folder wherever it is replaced, and compares the appearance whenever it
// is set up again: the menu shows the appearance the simulated Mac holds after each step. Each case ends with
// two switches, since the first may come before the watch has seen the replacement.
enum class Change {
    Reset,
    RemovePreferences,
    MakePreferences,
    RemoveParent,
    RemoveGrandparent,
    SwitchToDark,
    SwitchToLight
};

struct Step {
    Change change;
    std::optional<bool> darkAfter; // none: what a root that is gone shows is no matter
};

struct Replacement {
    const char* name;
    const char* rootInFolder;
    bool linkedRoot; // the program and the tools know the root by a link to it in another folder
    bool startsDark;
    bool preferencesMissingAtStart; // when the watch is set up
    std::vector<Step> steps;
};

class AppearanceAfterReplacement : public SimulatedStart, public ::testing::WithParamInterface<Replacement> {
protected:
    // Whether this process has an inotify watch on the deepest folder that stands on the way to the
    // preferences folder, as /proc lists each watch by its folder's inode.
    bool watchesDeepestFolderLeft() const {
        std::filesystem::path deepest = layout().preferences();
        std::error_code error;
        while (!std::filesystem::is_directory(deepest, error))
            deepest = deepest.parent_path();
        struct stat status {};
        if (::stat(deepest.c_str(), &status) != 0)
            return false;
        std::ostringstream watch;
        watch << " ino:" << std::hex << status.st_ino << ' ';
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fdinfo", error)) {
            const std::optional<std::string> info = testsupport::readProcFile(entry.path().string());
            if (info && info->find(watch.str()) != std::string::npos &&
                info->find("inotify wd:") != std::string::npos)
                return true;
        }
        return false;
    }

    AppearanceAfterReplacement()
        : SimulatedStart(GetParam().rootInFolder) {}

    // The root as the program and the tools know it.
    std::filesystem::path knownRoot() const {
        return GetParam().linkedRoot ? temporaryFolder() / "elsewhere" / "mac" : layout().root();
    }

    void make(Change change) {
        switch (change) {
        case Change::Reset:
            simmac({"init"}, knownRoot());
            return;
        case Change::RemovePreferences:
            std::filesystem::remove_all(layout().preferences());
            return;
        case Change::MakePreferences:
            std::filesystem::create_directory(layout().preferences());
            return;
        case Change::RemoveParent:
            std::filesystem::remove_all(layout().root().parent_path());
            return;
        case Change::RemoveGrandparent:
            std::filesystem::remove_all(layout().root().parent_path().parent_path());
            return;
        case Change::SwitchToDark:
            setDark(true);
            return;
        case Change::SwitchToLight:
            setDark(false);
            return;
        }
    }
};

TEST_P(AppearanceAfterReplacement, TheMenuFollowsTheAppearance) {
    const Replacement& replacement = GetParam();
    if (replacement.linkedRoot) {
        std::filesystem::create_directory(knownRoot().parent_path());
        std::filesystem::create_directory_symlink(layout().root(), knownRoot());
    }
    if (replacement.startsDark)
        setDark(true);
    if (replacement.preferencesMissingAtStart)
        std::filesystem::remove_all(layout().preferences());
    const std::filesystem::path known = knownRoot();
    AppearanceWatch watch(known, known / layout().preferences().lexically_relative(layout().root()),
                          macStands());
    app().guarded([this] { app().Event_Opening(); });
    ASSERT_TRUE(menuShows(replacement.startsDark));

    int step = 0;
    for (const auto& [change, darkAfter] : replacement.steps) {
        SCOPED_TRACE("step " + std::to_string(++step));
        make(change);
        if (!darkAfter) {
            // The watch has seen the change once it watches what stands now, before the next one comes.
            EXPECT_TRUE(QTest::qWaitFor([&] { return watchesDeepestFolderLeft(); }, 30000))
                << "the watch is not set up again on what stands";
            continue;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return menuShows(*darkAfter); }, 30000))
            << "the menu does not show the " << (*darkAfter ? "dark" : "light") << " appearance";
    }
}

const Step reset{Change::Reset, false};
const Step toDark{Change::SwitchToDark, true};
const Step toLight{Change::SwitchToLight, false};
const char* const deepRoot = "a/b/mac root";
const char* const notUtf8Root = "caf\xe9-\xff/mac root"; // not text in any UTF-8 locale

INSTANTIATE_TEST_SUITE_P(
    Watch, AppearanceAfterReplacement,
    ::testing::Values(
        Replacement{"ResetThenSwitches", deepRoot, false, false, false, {reset, toDark, toLight}},
        Replacement{"TwoResetsThenSwitches", deepRoot, false, false, false, {reset, reset, toDark, toLight}},
        Replacement{"StartedDarkThenReset", deepRoot, false, true, false, {reset, toDark, toLight}},
        Replacement{"PreferencesRemovedAndMadeAgainThenSwitches",
                    deepRoot,
                    false,
                    false,
                    false,
                    {{Change::RemovePreferences, false}, {Change::MakePreferences, false}, toDark, toLight}},
        Replacement{"PreferencesMadeLaterThenSwitches",
                    deepRoot,
                    false,
                    false,
                    true,
                    {{Change::MakePreferences, false}, toDark, toLight}},
        Replacement{"ParentRemovedThenReset",
                    deepRoot,
                    false,
                    false,
                    false,
                    {{Change::RemoveParent, std::nullopt}, reset, toDark, toLight}},
        Replacement{"GrandparentRemovedThenReset",
                    deepRoot,
                    false,
                    false,
                    false,
                    {{Change::RemoveGrandparent, std::nullopt}, reset, toDark, toLight}},
        Replacement{"StartedDarkParentRemovedThenReset",
                    deepRoot,
                    false,
                    true,
                    false,
                    {{Change::RemoveParent, std::nullopt}, reset, toDark, toLight}},
        Replacement{"LinkedRootResetThenSwitches", deepRoot, true, false, false, {reset, toDark, toLight}},
        Replacement{"NotUtf8RootSwitchesThenParentRemovedThenReset",
                    notUtf8Root,
                    false,
                    false,
                    false,
                    {toDark, toLight, {Change::RemoveParent, std::nullopt}, reset, toDark, toLight}}),
    testsupport::caseName);

// A Mac that goes away, file by file in whatever order, while the program runs dark: nothing is built, so no
// box shows; once a Mac stands there again, its appearance is followed, and so is the next switch. The
// removal runs beside the event loop, as another program's would, with pauses in which the watch looks.
enum class Going { GlobalDomainFile, Mark, Preferences, Root, Parent, EveryFileDeepestFirst };

struct Removal {
    const char* name;
    std::vector<Going> steps;
};

class MacGoingAway : public SimulatedStart, public ::testing::WithParamInterface<Removal> {
protected:
    MacGoingAway()
        : SimulatedStart("a/b/mac root") {}

    void remove(Going going) const {
        const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
        std::error_code ignored; // the last step may find its path gone already
        switch (going) {
        case Going::GlobalDomainFile:
            std::filesystem::remove(layout().preferences() / ".GlobalPreferences.plist", ignored);
            break;
        case Going::Mark:
            std::filesystem::remove(layout().markFile(), ignored);
            break;
        case Going::Preferences:
            std::filesystem::remove_all(layout().preferences(), ignored);
            break;
        case Going::Root:
            std::filesystem::remove_all(layout().root(), ignored);
            break;
        case Going::Parent:
            std::filesystem::remove_all(layout().root().parent_path(), ignored);
            break;
        case Going::EveryFileDeepestFirst: {
            std::vector<std::filesystem::path> paths{layout().root()};
            for (const auto& entry : std::filesystem::recursive_directory_iterator(layout().root(), ignored))
                paths.push_back(entry.path());
            std::sort(paths.begin(), paths.end(), std::greater<>()); // a folder after everything in it
            for (const std::filesystem::path& path : paths) {
                std::filesystem::remove(path, ignored);
                if (path.filename() == ".GlobalPreferences.plist")
                    pause();
            }
            break;
        }
        }
        pause();
    }
};

TEST_P(MacGoingAway, BuildsNothingUntilAMacStandsAgain) {
    setDark(true);
    AppearanceWatch watch(layout().root(), layout().preferences(), macStands());
    app().guarded([this] { app().Event_Opening(); });
    ASSERT_TRUE(menuShows(true));

    std::atomic<bool> removed = false;
    std::thread removing([&] {
        for (const Going going : GetParam().steps)
            remove(going);
        removed = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return removed.load(); }, 30000)); // the watch looks meanwhile
    removing.join();
    QTest::qWait(1500); // room for a build that should not come
    EXPECT_EQ(builds(), 1u);
    EXPECT_EQ(messages.shown, std::vector<fakes::Message>{});

    simmac({"init"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuShows(false); }, 30000))
        << "the Mac made again is not followed";
    setDark(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuShows(true); }, 30000)) << "the next switch is not followed";
}

INSTANTIATE_TEST_SUITE_P(
    Watch, MacGoingAway,
    ::testing::Values(Removal{"GlobalDomainFileFirst", {Going::GlobalDomainFile, Going::Parent}},
                      Removal{"GlobalDomainFileThenTheRoot", {Going::GlobalDomainFile, Going::Root}},
                      Removal{"MarkFirst", {Going::Mark, Going::GlobalDomainFile, Going::Root}},
                      Removal{"PreferencesFirst", {Going::Preferences, Going::Parent}},
                      Removal{"TheParentWhole", {Going::Parent}},
                      Removal{"EveryFileDeepestFirst", {Going::EveryFileDeepestFirst}}),
    testsupport::caseName);

} // namespace
} // namespace apptest
