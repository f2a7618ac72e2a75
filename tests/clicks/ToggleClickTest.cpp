/*
 * Checks each toggle against the simulated Mac, in light and dark appearances. The toggle is
 * clicked twice, and after each click the state the system holds is read back through simmac. The
 * item's title and icon must then match the Label for that state. A Reading pairs a simmac command
 * with a regex, and whenFound says which state a match means. A second suite sets up a failing
 * command after the build and checks that the item shows the failure's Label whatever the system
 * holds. Both suites call Event_Action directly instead of going through the menu.
 */
#include "ClickTest.h"
#include "app/Labels.h"
#include "support/CaseName.h"

#include <optional>
#include <regex>
#include <tuple>

// A toggle's click against the simulated Mac: its title and icon afterwards are those of the state that the
// system then holds, read back through simmac.
namespace {

using namespace NamedIcons;

// How simmac tells the state that the toggle's command reports as True.
struct Reading {
    std::vector<std::string> arguments; // of simmac
    std::string pattern;                // looked for in its output
    // holds reports True when the match result equals this flag. For MenuBar, `_HIHideMenuBar`
    // reading "1" is found, and whenFound false turns that into False.
    bool whenFound;                     // the state when the pattern is there
};

// Anchors the value so that it must be the whole output. For example, ("read -g
// AppleInterfaceStyle", "Dark", true) gives the pattern "^Dark\n$", which only "Dark\n" matches.
Reading preference(const std::string& read, const std::string& value, bool whenFound) {
    return {{"sh", "-c", "defaults " + read}, "^" + value + "\n$", whenFound};
}

// The pattern is unanchored, so regex_search finds it anywhere in the `simmac show` report.
Reading shown(const std::string& pattern, bool whenFound) {
    return {{"show"}, pattern, whenFound};
}

struct Toggle {
    const char* name;
    std::int64_t id;
    Reading reading;
    Label whenTrue;
    Label whenFalse;
    // DockHiding uses the same icon for both Labels, and the test then also checks that the icon
    // object is the one the build set.
    bool titleOnly = false; // the icon set by the build stays
};

// whenTrue is the Label expected when holds says True, and whenFalse the one for False.
const Toggle toggles[] = {
    {"DesktopIcons",
     3,
     preference("read com.apple.finder CreateDesktop", "0", true),
     {"Afficher les icônes du Bureau", hide_desktop_icons},
     {"Masquer les icônes du Bureau", show_desktop_icons}},
    {"MenuBar",
     4,
     preference("read -g _HIHideMenuBar", "1", false),
     {"Masquer la barre des menus", show_menubar},
     {"Afficher la barre des menus", hide_menubar}},
    {"Library",
     10,
     shown("Hidden from Finder:\n(  .*\n)*  /Users/[^/\n]+/Library\n", false),
     {"Masquer mon dossier Bibliothèque", Library_nohidden},
     {"Afficher mon dossier Bibliothèque", Library_hidden}},
    {"HiddenFiles",
     11,
     preference("read com.apple.finder AppleShowAllFiles", "1", true),
     {"Masquer les fichiers cachés", ShowHiddenFiles},
     {"Afficher les fichiers cachés", HideHiddenFiles}},
    {"Extensions",
     12,
     preference("read -g AppleShowAllExtensions", "1", true),
     {"Masquer les extensions de fichiers", txt_file_extension},
     {"Afficher les extensions de fichiers", txt_noFileExtension}},
    {"Widgets",
     13,
     preference("read com.apple.WindowManager StandardHideWidgets", "1", false),
     {"Masquer les widgets", hide_widgets},
     {"Afficher les widgets", show_widgets}},
    {"Sound",
     14,
     shown("\nVolume: output [0-9]+, output muted yes,", true),
     {"Rétablir le son", speaker_muted},
     {"Couper le son", speaker_sound}},
    {"Microphone",
     15,
     shown("\nVolume: .*, input 0\n", true),
     {"Allumer le micro", microphone_muted},
     {"Couper le micro", microphone_On}},
    {"DarkMode",
     18,
     preference("read -g AppleInterfaceStyle", "Dark", true),
     {"Désactiver le mode sombre", dark_mode_On},
     {"Activer le mode sombre", dark_mode_Off}},
    {"ScreenSaver",
     20,
     preference("-currentHost read com.apple.screensaver idleTime", "0", true),
     {"Activer l'économiseur d'écran", screensaver_disabled},
     {"Désactiver l'économiseur d'écran", screensaver_enabled}},
    {"DisplaySleep",
     21,
     shown("\n  [0-9]+  [0-9]+  1099511627776  Running Work\n", true),
     {"Autoriser la mise en veille auto.", Caffeine_On},
     {"Bloquer la mise en veille auto.", Caffeine_Off}},
    {"DockHiding",
     27,
     preference("read com.apple.dock autohide", "1", false),
     {"Masquer le Dock", dock_masked},
     {"Afficher le Dock", dock_masked},
     true},
    {"OtherWindows",
     28,
     shown("\n  [0-9]+  Safari  regular  yes ", true),
     {"Restaurer les fenêtres masquées", macwindow_hidden},
     {"Masquer les fenêtres", macwindow_nohidden}},
    {"StageManager",
     29,
     preference("read com.apple.WindowManager GloballyEnabled", "1", true),
     {"Désactiver Stage Manager", Stage_Manager_On},
     {"Activer Stage Manager", Stage_Manager_Off}},
};

class ToggleClick : public ClickTest, public ::testing::WithParamInterface<std::tuple<Toggle, bool>> {
protected:
    // Runs simmac again on each call, so it reflects the system after the latest click.
    bool holds(const Reading& reading) const {
        const bool found = std::regex_search(simmac(reading.arguments).output, std::regex(reading.pattern));
        return found == reading.whenFound;
    }
};

TEST_P(ToggleClick, ShowsTheStateTheSystemThenHolds) {
    const auto& [toggle, dark] = GetParam();
    // The appearance is set before the build, so the build sees it.
    setDark(dark);
    AppInspector::buildMenu();
    MyCocoamenuitem& clicked = item(toggle.id);
    const MenuObjects menu = menuObjects();
    // Taken before any click, so the titleOnly check compares against the build's icon.
    const qint64 builtIcon = clicked.icon().cacheKey();

    // It starts empty, so the first click passes whichever state results, and the second click
    // must flip it.
    std::optional<bool> before;
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE("click " + std::to_string(click));
        clicked.Event_Action();
        const bool state = holds(toggle.reading);
        EXPECT_NE(before, state) << "the system did not change";
        const Label& expected = state ? toggle.whenTrue : toggle.whenFalse;
        EXPECT_EQ(clicked.text().toStdString(), expected.title);
        // darkNow() is read at the click rather than the parameter, because the DarkMode toggle
        // (ID 18) changes the appearance itself.
        EXPECT_TRUE(showsIcon(clicked, expected.icon, darkNow())); // the appearance at the click
        if (toggle.titleOnly) {
            EXPECT_EQ(clicked.icon().cacheKey(), builtIcon);
        }
        before = state;
    }
    // The toggle updates its own item in place, so the status item, the menu and every action must
    // be the same objects.
    EXPECT_EQ(menuObjects(), menu) << "a click rebuilt the menu";
}

// Names cases like "DarkMode_Dark" and "Sound_Light".
INSTANTIATE_TEST_SUITE_P(Clicks, ToggleClick,
                         ::testing::Combine(::testing::ValuesIn(toggles), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Dark" : "_Light");
                         });

// A command that fails answers its failure value, and the item shows that value's title and icon whatever
// the system holds. Each system starts where a successful click would answer the other value (a failed
// widgets change answers the state aimed at, as a success does).
struct Failure {
    const char* name;
    std::int64_t id;
    // These runs come after the build, so the build reads the system before anything fails.
    std::vector<std::vector<std::string>> preparation; // simmac runs after the build
    Label shows;
};

// DisplaySleepBefore10_9 sets an older simulated OS version instead of failing a tool.
const Failure failures[] = {
    {"DesktopIconsUnreadable",
     3,
     {{"set", "fail", "defaults", "2", "--args", "read com.apple.finder CreateDesktop"}},
     {"Masquer les icônes du Bureau", show_desktop_icons}},
    {"MenuBarUnreadable",
     4,
     {{"sh", "-c", "defaults write -g _HIHideMenuBar -bool true"},
      {"set", "fail", "osascript", "1", "--args", "*get autohide menu bar*"}},
     {"Afficher la barre des menus", hide_menubar}},
    {"HiddenFilesUnreadable",
     11,
     {{"set", "fail", "defaults", "2", "--args", "read com.apple.Finder AppleShowAllFiles"}},
     {"Afficher les fichiers cachés", HideHiddenFiles}},
    {"ExtensionsUnreadable",
     12,
     {{"sh", "-c", "defaults write -g AppleShowAllExtensions -bool true"},
      {"set", "fail", "defaults", "2", "--args", "read NSGlobalDomain AppleShowAllExtensions"}},
     {"Masquer les extensions de fichiers", txt_file_extension}},
    {"WidgetsNotHidden",
     13,
     {{"set", "fail", "defaults", "1", "--args", "write com.apple.WindowManager StandardHideWidgets *"}},
     {"Afficher les widgets", show_widgets}},
    {"SoundUnreadable",
     14,
     {{"set", "fail", "osascript", "1", "--args", "*output muted of*"}},
     {"Couper le son", speaker_sound}},
    {"MicrophoneNotRestored",
     15,
     {{"set", "volume", "input", "0"}, {"set", "fail", "osascript", "1", "--args", "*input volume 50*"}},
     {"Allumer le micro", microphone_muted}},
    {"AppearanceUnreadable",
     18,
     {{"set", "fail", "defaults", "2", "--args", "read -g AppleInterfaceStyle"}},
     {"Activer le mode sombre", dark_mode_Off}},
    {"ScreenSaverNotDisabled",
     20,
     {{"set", "fail", "osascript", "1", "--args", "*delay interval to 0*"}},
     {"Désactiver l'économiseur d'écran", screensaver_enabled}},
    {"DisplaySleepBefore10_9",
     21,
     {{"set", "os", "10.8"}},
     {"Bloquer la mise en veille auto.", Caffeine_Off}},
    {"DockUnreadable",
     27,
     {{"sh", "-c", "defaults write com.apple.dock autohide -bool true"},
      {"set", "fail", "osascript", "1", "--args", "*get the autohide*"}},
     {"Afficher le Dock", dock_masked}},
    {"StageManagerNotWritten",
     29,
     {{"set", "fail", "defaults", "1", "--args", "write com.apple.WindowManager GloballyEnabled *"}},
     {"Activer Stage Manager", Stage_Manager_Off}},
};

class FailedToggleClick : public ClickTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailedToggleClick, ShowsTheFailureValue) {
    const Failure& failure = GetParam();
    AppInspector::buildMenu();
    for (const std::vector<std::string>& arguments : failure.preparation)
        run(arguments);
    MyCocoamenuitem& clicked = item(failure.id);
    clicked.Event_Action();
    EXPECT_EQ(clicked.text().toStdString(), failure.shows.title);
    // The icon is expected as loaded, not inverted, since this suite never calls setDark.
    EXPECT_TRUE(showsIcon(clicked, failure.shows.icon, false));
}

INSTANTIATE_TEST_SUITE_P(Clicks, FailedToggleClick, ::testing::ValuesIn(failures), testsupport::caseName);

} // namespace
