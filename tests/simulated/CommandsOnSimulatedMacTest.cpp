/*
 * Drives the real ModuleAction commands and ModuleOpen probes against the simulated Mac that
 * ServicesFixture provides, then inspects the simulated system afterwards. A table of toggles runs
 * each command twice. After each call the probe must match the returned state, the second call
 * must restore the start, and the test checks exact counts of Finder, WindowManager and Dock
 * restarts. Fixture tests cover one-shot actions: Dock edges, hiding applications, the download
 * history, RAM disks and cleanup. A second table registers one failing tool invocation per case in
 * the simulated state, then checks both the returned value and every message shown, so each error
 * branch runs end to end.
 */
#include "ServicesFixture.h"
#include "commands/ModuleAction.h"
#include "commands/ModuleOpen.h"
#include "platform/RuntimeError.h"

#include <algorithm>

// The real commands and probes, run against a fresh simulated Mac: what a command says it did must be
// what the system then shows.
namespace {

using fakes::Channel;
using fakes::Message;
using platform::simulated::Layout;
using platform::simulated::PreferenceScope;
using platform::simulated::PreferenceStore;
using platform::simulated::State;

// Adapts a probe that takes no arguments to the Layout-taking signature that Toggle stores, so
// ModuleOpen probes and the direct readers below fit in one column.
template <bool (*Probe)()>
bool asked(const Layout&) {
    return Probe();
}

// The Dock and display-sleep toggles have no probe of their own: read the system directly.
bool dockAlwaysShown(const Layout& layout) {
    // Reads the AnyHost scope; a missing key counts as not hiding, so a domain without autohide
    // reports the Dock as shown.
    const auto autohide =
        PreferenceStore(layout).read("com.apple.dock", "autohide", PreferenceScope::AnyHost);
    return !(autohide && autohide->toBool());
}

bool displayKeptAwake(const Layout& layout) {
    const State state = platform::simulated::StateStore(layout).load();
    // The options must equal the display-sleep flag exactly, so an activity that combines that
    // flag with other options does not count.
    return std::any_of(state.activities.begin(), state.activities.end(), [](const auto& activity) {
        return activity.options == static_cast<std::int64_t>(platform::ActivityIdleDisplaySleepDisabled);
    });
}

// How a probe's True relates to the state a command returns: several probes answer True for the
// opposite (icons shown, hidden files hidden, extensions hidden, Library hidden).
enum class Relation { Same, Opposite };

// One toggle command with the probe that checks it. The restart counts describe a single call; the
// test doubles them because it toggles twice.
struct Toggle {
    const char* name;
    bool (*command)();
    bool (*probe)(const Layout&);
    Relation relation;
    int finderRestarts;        // per toggle
    int windowManagerRestarts; // per toggle
};

// Only the three Finder view toggles restart Finder, only Stage Manager restarts WindowManager,
// and no toggle restarts the Dock.
const Toggle toggles[] = {
    {"HiddenDesktop", ModuleAction::HiddenDesktop, asked<ModuleOpen::isHiddenDesktop>, Relation::Opposite, 1,
     0},
    {"ShowHiddenFiles", ModuleAction::ShowHiddenFilesCMD, asked<ModuleOpen::isShowHiddenFiles>,
     Relation::Opposite, 1, 0},
    {"ShowExtensions", ModuleAction::ShowExtensionFilenameCMD, asked<ModuleOpen::isShowExtensionFilename>,
     Relation::Opposite, 1, 0},
    {"ShowLibrary", ModuleAction::ShowLibraryCMD, asked<ModuleOpen::isShowLibrary>, Relation::Opposite, 0, 0},
    {"HideMenuBar", ModuleAction::HideMenubarIcons, asked<ModuleOpen::isHideMenubarIcons>, Relation::Same, 0,
     0},
    {"AutohideDock", ModuleAction::AutohideDockCMD, dockAlwaysShown, Relation::Same, 0, 0},
    {"ShowWidgets", ModuleAction::ShowWidgetsCMD, asked<ModuleOpen::isShowWidgets>, Relation::Same, 0, 0},
    {"StageManager", ModuleAction::StageManager, asked<ModuleOpen::isStageManagerEnabled>, Relation::Same, 0,
     1},
    {"MuteSound", ModuleAction::MuteSoundCMD, asked<ModuleOpen::isMuteSound>, Relation::Same, 0, 0},
    {"MuteMicrophone", ModuleAction::MuteMicrophoneCMD, asked<ModuleOpen::isMuteMicrophone>, Relation::Same,
     0, 0},
    {"DarkMode", ModuleAction::DarkModeCMD, asked<ModuleOpen::isDarkMode>, Relation::Same, 0, 0},
    {"DisableScreenSaver", ModuleAction::DisableScreenSaverCMD, asked<ModuleOpen::isDisableScreenSaver>,
     Relation::Same, 0, 0},
    {"PreventDisplaySleep", ModuleAction::PreventDisplaySleepCMD, displayKeptAwake, Relation::Same, 0, 0},
    {"HideOtherApplications", ModuleAction::HiddenWinApps, asked<ModuleOpen::isHiddenApps>, Relation::Same, 0,
     0},
};

class ToggleOnSimulatedMac : public simtest::ServicesFixture, public ::testing::WithParamInterface<Toggle> {
protected:
    // Probes anew on every call against this fixture's layout, so each call sees the state left by
    // the latest command.
    bool probed() { return GetParam().probe(layout()); }
    // For Same the probe equals the command's result; for Opposite it is the negation, so a
    // command returning true leaves an Opposite probe answering false.
    bool expectedProbe(bool commandResult) const {
        return GetParam().relation == Relation::Same ? commandResult : !commandResult;
    }
};

TEST_P(ToggleOnSimulatedMac, ProbeAgreesAndTwoTogglesRestoreTheStart) {
    const Toggle& toggle = GetParam();
    // The start answer and restart counters are taken before the first call, so only this test's
    // restarts are counted.
    const bool atStart = probed();
    const std::int64_t finder = restarts("Finder");
    const std::int64_t windowManager = restarts("WindowManager");
    const std::int64_t dock = restarts("Dock");

    // The first call must change the probe's answer and the second must bring the starting answer
    // back, whatever the seeded value was.
    const bool first = toggle.command();
    EXPECT_EQ(probed(), expectedProbe(first));
    EXPECT_NE(probed(), atStart);
    const bool second = toggle.command();
    EXPECT_EQ(probed(), expectedProbe(second));
    EXPECT_EQ(probed(), atStart);

    // Restarts are counted as differences from the start; the Dock counter must not move at all.
    EXPECT_EQ(restarts("Finder") - finder, 2 * toggle.finderRestarts);
    EXPECT_EQ(restarts("WindowManager") - windowManager, 2 * toggle.windowManagerRestarts);
    EXPECT_EQ(restarts("Dock"), dock);
    // Commands may write to the log but must open no other kind of message.
    EXPECT_TRUE(std::none_of(messages.shown.begin(), messages.shown.end(),
                             [](const Message& message) { return message.channel != Channel::Log; }));
}

// Each entry of toggles becomes its own case.
INSTANTIATE_TEST_SUITE_P(Commands, ToggleOnSimulatedMac, ::testing::ValuesIn(toggles), simtest::caseName);

using CommandsOnSimulatedMac = simtest::ServicesFixture;

TEST_F(CommandsOnSimulatedMac, DockMovesToEachEdgeWithoutRestarting) {
    // The moves end at the bottom edge; each must return 1, and the probe reports the edge by its
    // lower-case name.
    const struct {
        std::int64_t (*command)();
        const char* edge;
    } moves[] = {{ModuleAction::DockOrientationLeft, "left"},
                 {ModuleAction::DockOrientationRight, "right"},
                 {ModuleAction::DockOrientationBottom, "bottom"}};
    for (const auto& move : moves) {
        EXPECT_EQ(move.command(), 1);
        EXPECT_EQ(ModuleOpen::isDockOrientation(), move.edge);
    }
    // Moving the Dock needs no restart and shows nothing.
    EXPECT_EQ(restarts("Dock"), 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CommandsOnSimulatedMac, RestoringShowsOnlyTheApplicationsItHid) {
    // The first call hides, returns true, and must leave hidden every regular process except this
    // program; the second call restores and returns false.
    ASSERT_TRUE(ModuleAction::HiddenWinApps());
    for (const auto& process : state().processes) {
        const bool other = process.processIdentifier != services().processIdentifier();
        if (process.activationPolicy == platform::ActivationPolicy::Regular && other) {
            EXPECT_TRUE(process.hidden) << process.name;
        }
    }
    ASSERT_FALSE(ModuleAction::HiddenWinApps());

    // Reloads the state on each call, so it sees the hidden flags as they are now.
    const auto hidden = [&](const std::string& name) {
        const State now = state();
        return std::find_if(now.processes.begin(), now.processes.end(),
                            [&](const auto& process) { return process.name == name; })
            ->hidden;
    };
    // Only the applications the first call hid are shown again.
    EXPECT_FALSE(hidden("Safari"));
    EXPECT_FALSE(hidden("TextEdit"));
    EXPECT_TRUE(hidden("Mail"));   // hidden before we started
    EXPECT_TRUE(hidden("Finder")); // never brought forward
    // Each restored application is logged by name in this form.
    EXPECT_NE(
        std::find(messages.shown.begin(), messages.shown.end(), Message{Channel::Log, "✅ Restauré : Safari"}),
        messages.shown.end());
}

TEST_F(CommandsOnSimulatedMac, ClearingTheHistoryEmptiesTheRealDatabase) {
    // Counts rows through the simulated shell, so the check reads the same database file the
    // command clears; it starts with three rows.
    const std::string count = "sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 "
                              "'SELECT COUNT(*) FROM LSQuarantineEvent;'";
    ASSERT_EQ(services().newShell()->run(count).output, "3\n");
    ModuleAction::ClearHistoryCMD();
    EXPECT_EQ(services().newShell()->run(count).output, "0\n");
    // Success is reported once, in a box.
    EXPECT_EQ(messages.shown, (std::vector<Message>{{Channel::Box, "Historique supprimé avec succès !"}}));
}

TEST_F(CommandsOnSimulatedMac, RamDisksAreCreatedThenEjected) {
    // Two calls in a row: the second volume takes the next free mount point, "RAMDisk 1", and its
    // folder is created under the simulated root.
    ModuleAction::CreateRAMDiskCMD();
    ModuleAction::CreateRAMDiskCMD();
    const State created = state();
    ASSERT_EQ(created.disks.size(), 2u);
    EXPECT_EQ(created.disks[0].sectors, 512000);
    EXPECT_EQ(created.disks[0].volumeName, "RAMDisk");
    EXPECT_EQ(created.disks[0].mountPoint, "/Volumes/RAMDisk");
    EXPECT_EQ(created.disks[1].mountPoint, "/Volumes/RAMDisk 1");
    EXPECT_TRUE(std::filesystem::is_directory(layout().root() / "Volumes" / "RAMDisk 1"));
    // Each creation opens one dialog, which also counts among the shown messages.
    ASSERT_EQ(messages.dialogs.size(), 2u);
    EXPECT_EQ(messages.dialogs[0].message, "Lisez attentivement ce qui suit :");

    // Ejecting removes both disks and leaves the Volumes folder empty.
    ModuleAction::EjectDiscs();
    EXPECT_TRUE(state().disks.empty());
    EXPECT_TRUE(std::filesystem::is_empty(layout().root() / "Volumes"));
    EXPECT_EQ(messages.shown.size(), 2u); // the two dialogs, nothing for the eject
}

TEST_F(CommandsOnSimulatedMac, CleanUpActionsEmptyWhatTheyClean) {
    // Seeds one pasteboard item so emptying has something to remove.
    changeState([](State& state) { state.pasteboardItems = {"copié"}; });
    ModuleAction::EmptyClipboard();
    ModuleAction::emptyTrashCMD();
    ModuleAction::ClearRecentsItemsCMD();
    // Starting the screen saver must leave a ScreenSaverEngine process running.
    ModuleAction::ShowScreenSaverCMD();

    const State after = state();
    EXPECT_TRUE(after.pasteboardItems.empty());
    EXPECT_TRUE(std::filesystem::is_empty(layout().trash()));
    EXPECT_TRUE(after.recentApplications.empty() && after.recentDocuments.empty() &&
                after.recentServers.empty());
    EXPECT_TRUE(std::any_of(after.processes.begin(), after.processes.end(),
                            [](const auto& process) { return process.name == "ScreenSaverEngine"; }));
    // Only the clipboard and the trash report success; clearing recents and starting the screen
    // saver stay silent.
    EXPECT_EQ(messages.shown, (std::vector<Message>{{Channel::Log, "Presse-papier vidé"},
                                                    {Channel::Log, "Corbeille vidée avec succès."}}));
}

TEST_F(CommandsOnSimulatedMac, AFailedPreferenceWriteLeavesFinderRunning) {
    // Any `defaults write` of CreateDesktop exits with status 2; the * parts of the pattern match
    // whatever domain and value the command passes.
    changeState([](State& state) {
        state.failures.push_back({"defaults", "write * CreateDesktop *", 2, "", ""});
    });
    EXPECT_TRUE(ModuleAction::HiddenDesktop()); // the state aimed at, as the command does not look
    // With the write failed, Finder is not restarted and nothing is shown, and the probe still
    // reads the preference as it was.
    EXPECT_EQ(restarts("Finder"), 0);
    EXPECT_TRUE(ModuleOpen::isHiddenDesktop());
    EXPECT_TRUE(messages.shown.empty());
}

// One tool made to fail drives one error branch end to end.
struct FailingTool {
    // Case name.
    const char* name;
    const char* tool; // "" when nothing is made to fail
    // Argument pattern for the failure, in which * matches any text.
    const char* arguments;
    // Exit status of the failing tool; many expected messages end with it.
    int status;
    void (*setUp)(const Layout&); // the state the branch needs, or nullptr
    // The command or probe under test, adapted to return bool.
    bool (*run)();
    // What run must return even though the branch failed.
    bool expected;
    // Every message expected, in order; empty means the branch shows nothing.
    std::vector<Message> shown;
};

// A zero input volume makes MuteMicrophoneCMD take its restore branch, which sets the volume back
// to 50.
void microphoneMuted(const Layout& layout) {
    platform::simulated::StateStore(layout).update([](State& state) { state.volume.inputVolume = 0; });
}

// An idle time of 0 in the current-host domain makes DisableScreenSaverCMD take the branch that
// sets the delay to 300.
void screenSaverOff(const Layout& layout) {
    PreferenceStore(layout).write("com.apple.screensaver", "idleTime", platform::simulated::Plist::integer(0),
                                  PreferenceScope::CurrentHost);
}

// With widgets hidden, ShowWidgetsCMD takes the delete branch instead of the write.
void widgetsHidden(const Layout& layout) {
    PreferenceStore(layout).write("com.apple.WindowManager", "StandardHideWidgets",
                                  platform::simulated::Plist::boolean(true), PreferenceScope::AnyHost);
}

// Removing the database makes ClearHistoryCMD fail without any tool being made to fail, which is
// why that case names no tool.
void historyGone(const Layout& layout) {
    std::filesystem::remove(layout.quarantineDatabase());
}

// Wraps a command that returns nothing; the constant false is what those cases expect.
template <void (*Action)()>
bool ran() {
    Action();
    return false;
}

// A Dock move counts as done only when it returns 1.
template <std::int64_t (*Move)()>
bool moved() {
    return Move() == 1;
}

// The probe answers an empty string when it cannot read the edge.
bool dockEdgeKnown() {
    return !ModuleOpen::isDockOrientation().empty();
}

// The creation's failure is raised with the shell's error code, and nothing is shown.
bool ramDiskFailureRaised() {
    // Only a RuntimeError with this exact text and number 1 gives true. No exception, or another
    // text, gives false, and other exception types leave the test.
    try {
        ModuleAction::CreateRAMDiskCMD();
    } catch (const platform::RuntimeError& error) {
        return std::string(error.what()) ==
                   "Une erreur est intervenue lors de la création du disque virtuel !" &&
               error.number() == 1;
    }
    return false;
}

Message box(const char* text) {
    return {Channel::Box, text};
}

Message log(const char* text) {
    return {Channel::Log, text};
}

// Some branches still return the state aimed at. ProbeExtensions and ExtensionsRead expect true.
// StageManagerRestart expects true because only the killall failed after the write succeeded, so
// it leaves just a log warning. The two RAM disk cases expect the raised error and no message.
const FailingTool failingTools[] = {
    // Probes.
    {"ProbeDesktop",
     "defaults",
     "read com.apple.finder CreateDesktop",
     2,
     nullptr,
     ModuleOpen::isHiddenDesktop,
     false,
     {box("Erreur lors de l'accès à la clé 'CreateDesktop' du fichier com.apple.finder.plist 2")}},
    {"ProbeHiddenFiles",
     "defaults",
     "read com.apple.Finder AppleShowAllFiles",
     2,
     nullptr,
     ModuleOpen::isShowHiddenFiles,
     false,
     {box("Erreur lors de la lecture  de la clé 'AppleShowAllFiles' du fichier com.apple.finder.plist 2")}},
    {"ProbeExtensions",
     "defaults",
     "read NSGlobalDomain AppleShowAllExtensions",
     2,
     nullptr,
     ModuleOpen::isShowExtensionFilename,
     true,
     {box("Erreur lors de la lecture de la clé 'AppleShowAllExtensions' : ExitCode=2")}},
    {"ProbeDarkMode",
     "defaults",
     "read -g AppleInterfaceStyle",
     2,
     nullptr,
     ModuleOpen::isDarkMode,
     false,
     {log("Erreur lors de la lecture du thème : ExitCode=2")}},
    {"ProbeStageManager",
     "defaults",
     "read com.apple.WindowManager GloballyEnabled",
     2,
     nullptr,
     ModuleOpen::isStageManagerEnabled,
     false,
     {log("Erreur shell : 2")}},
    {"ProbeWidgets",
     "defaults",
     "read com.apple.WindowManager StandardHideWidgets",
     2,
     nullptr,
     ModuleOpen::isShowWidgets,
     false,
     {box("Erreur lors de la lecture de l'état d'affichage des widgets : ExitCode=2")}},
    {"ProbeMenuBar",
     "osascript",
     "*get autohide menu bar",
     1,
     nullptr,
     ModuleOpen::isHideMenubarIcons,
     false,
     {box("Une erreur est intervenue lors de l'écriture du fichier com.apple.systemuiserver.plist 1")}},
    {"ProbeSound",
     "osascript",
     "-e output muted of (get volume settings)",
     1,
     nullptr,
     ModuleOpen::isMuteSound,
     false,
     {log("Erreur : impossible de déterminer l'état du volume sonore (ExitCode=1)")}},
    {"ProbeMicrophone",
     "osascript",
     "-e input volume of (get volume settings)",
     1,
     nullptr,
     ModuleOpen::isMuteMicrophone,
     false,
     {log("Erreur lors de la lecture du niveau du micro (ExitCode=1)")}},
    {"ProbeDockEdge",
     "osascript",
     "*return screen edge*",
     1,
     nullptr,
     dockEdgeKnown,
     false,
     {log("Impossible de déterminer la position du Dock (ExitCode=1)")}},
    // Finder toggles.
    {"DesktopRead",
     "defaults",
     "read com.apple.finder CreateDesktop",
     2,
     nullptr,
     ModuleAction::HiddenDesktop,
     false,
     {box("Erreur lors de l'accès à la clé CreateDesktop du fichier com.apple.finder.plist 2")}},
    {"HiddenFilesRead",
     "defaults",
     "read com.apple.Finder AppleShowAllFiles",
     2,
     nullptr,
     ModuleAction::ShowHiddenFilesCMD,
     false,
     {box("Erreur lors de l'accès à la clé 'AppleShowAllFiles' du fichier com.apple.finder.plist 2")}},
    {"ExtensionsRead",
     "defaults",
     "read NSGlobalDomain AppleShowAllExtensions",
     2,
     nullptr,
     ModuleAction::ShowExtensionFilenameCMD,
     true,
     {box("Erreur lors de l'accès à la clé 'AppleShowAllExtensions' : ExitCode=2")}},
    // Menu bar, Dock, widgets and Stage Manager.
    {"MenuBarRead",
     "osascript",
     "*get autohide menu bar",
     1,
     nullptr,
     ModuleAction::HideMenubarIcons,
     false,
     {log("Erreur lors de la lecture de l’état de la barre de menu (ExitCode=1)")}},
    {"DockRead",
     "osascript",
     "*get the autohide of the dock preferences",
     1,
     nullptr,
     ModuleAction::AutohideDockCMD,
     false,
     {box("Une erreur est intervenue. Impossible d'éxecuter la commande 1")}},
    {"DockToBottom",
     "osascript",
     "*screen edge:bottom*",
     1,
     nullptr,
     moved<ModuleAction::DockOrientationBottom>,
     false,
     {log("Impossible de modifier l'orientation du Dock (ExitCode=1)")}},
    {"DockToLeft",
     "osascript",
     "*screen edge:left*",
     1,
     nullptr,
     moved<ModuleAction::DockOrientationLeft>,
     false,
     {box("Impossible de modifier l'orientation du Dock ! 1")}},
    {"DockToRight",
     "osascript",
     "*screen edge:right*",
     1,
     nullptr,
     moved<ModuleAction::DockOrientationRight>,
     false,
     {box("Impossible de modifier l'orientation du Dock ! 1")}},
    {"WidgetsHide",
     "defaults",
     "write com.apple.WindowManager StandardHideWidgets *",
     2,
     nullptr,
     ModuleAction::ShowWidgetsCMD,
     false,
     {box("Impossible de masquer les widgets ! ExitCode=2")}},
    {"WidgetsShow",
     "defaults",
     "delete com.apple.WindowManager StandardHideWidgets",
     2,
     widgetsHidden,
     ModuleAction::ShowWidgetsCMD,
     true,
     {box("Impossible d'afficher les widgets ! ExitCode=2")}},
    {"StageManagerWrite",
     "defaults",
     "write com.apple.WindowManager GloballyEnabled *",
     2,
     nullptr,
     ModuleAction::StageManager,
     false,
     {box("Erreur : l'opération a échoué (2)")}},
    {"StageManagerRestart",
     "killall",
     "WindowManager",
     1,
     nullptr,
     ModuleAction::StageManager,
     true,
     {log("Attention : impossible de relancer WindowManager automatiquement.")}},
    // Sound, microphone, appearance and screen saver.
    {"SoundRead",
     "osascript",
     "-e output muted of (get volume settings)",
     1,
     nullptr,
     ModuleAction::MuteSoundCMD,
     false,
     {}},
    {"SoundMute",
     "osascript",
     "-e set volume with output muted",
     1,
     nullptr,
     ModuleAction::MuteSoundCMD,
     false,
     {}},
    {"MicrophoneRead",
     "osascript",
     "-e input volume of (get volume settings)",
     1,
     nullptr,
     ModuleAction::MuteMicrophoneCMD,
     false,
     {log("Erreur : impossible de lire l'état du micro (ExitCode=1)")}},
    {"MicrophoneMute",
     "osascript",
     "-e set volume input volume 0",
     1,
     nullptr,
     ModuleAction::MuteMicrophoneCMD,
     false,
     {log("Impossible de couper le micro (ExitCode=1)")}},
    {"MicrophoneRestore",
     "osascript",
     "-e set volume input volume 50",
     1,
     microphoneMuted,
     ModuleAction::MuteMicrophoneCMD,
     true,
     {log("Impossible de réactiver le micro (ExitCode=1)")}},
    {"DarkModeRead",
     "defaults",
     "read -g AppleInterfaceStyle",
     2,
     nullptr,
     ModuleAction::DarkModeCMD,
     false,
     {log("Erreur lors de la lecture du thème (ExitCode=2)")}},
    {"ScreenSaverRead",
     "osascript",
     "*get delay interval",
     1,
     nullptr,
     ModuleAction::DisableScreenSaverCMD,
     false,
     {box("Erreur lors de l'accès au fichier com.apple.screensaver.plist 1")}},
    {"ScreenSaverOff",
     "osascript",
     "*set delay interval to 0",
     1,
     nullptr,
     ModuleAction::DisableScreenSaverCMD,
     false,
     {box("Erreur lors de l'accès au fichier com.apple.screensaver.plist Erreur : 1")}},
    {"ScreenSaverOn",
     "osascript",
     "*set delay interval to 300",
     1,
     screenSaverOff,
     ModuleAction::DisableScreenSaverCMD,
     false,
     {box("Erreur lors de l'accès au fichier com.apple.screensaver.plist 1")}},
    {"ScreenSaverStart",
     "open",
     "",
     1,
     nullptr,
     ran<ModuleAction::ShowScreenSaverCMD>,
     false,
     {box("Impossible d'activer l'économiseur d'écran ! Erreur :  1")}},
    // One-shot actions.
    {"Eject",
     "osascript",
     "*eject*",
     1,
     nullptr,
     ran<ModuleAction::EjectDiscs>,
     false,
     {box("Erreur : Impossible d'éjecter les disques amovibles ! ExitCode=1")}},
    {"HistoryMissing",
     "",
     "",
     0,
     historyGone,
     ran<ModuleAction::ClearHistoryCMD>,
     false,
     {box("Erreur : Impossible de vider l'historique des téléchargements ! 1")}},
    {"RamDeviceAttach", "hdiutil", "", 1, nullptr, ramDiskFailureRaised, true, {}},
    {"RamDiskFormat", "diskutil", "", 1, nullptr, ramDiskFailureRaised, true, {}},
};

// Parameterised over failingTools, with nothing of its own beyond the fixture.
class FailingToolOnSimulatedMac : public simtest::ServicesFixture,
                                  public ::testing::WithParamInterface<FailingTool> {};

TEST_P(FailingToolOnSimulatedMac, TakesItsErrorBranch) {
    const FailingTool& failing = GetParam();
    // setUp writes straight into the simulated state before any failure is registered.
    if (failing.setUp != nullptr)
        failing.setUp(layout());
    // An empty tool name means the case relies on setUp alone.
    if (*failing.tool != '\0')
        changeState([&](State& state) {
            // Adds the failure to the simulated state, so the matching invocation of that tool
            // exits with the given status.
            state.failures.push_back({failing.tool, failing.arguments, failing.status, "", ""});
        });
    // Both the returned value and the exact list of messages are checked, so a branch that shows
    // one message too many fails.
    EXPECT_EQ(failing.run(), failing.expected);
    EXPECT_EQ(messages.shown, failing.shown);
}

INSTANTIATE_TEST_SUITE_P(Commands, FailingToolOnSimulatedMac, ::testing::ValuesIn(failingTools),
                         simtest::caseName);

} // namespace
