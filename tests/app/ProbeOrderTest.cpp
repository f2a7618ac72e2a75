// The probes run once per build, in menu order.
#include "AppFixture.h"
#include "commands/CommandCases.h"
#include "support/CaseName.h"

#include <string>
#include <vector>

namespace apptest {
namespace {

using fakes::Channel;
using namespace probeLines;

// One macOS version and the command lines its build must run, in order.
struct Version {
    const char* name;
    std::pair<int, int> macOS;
    // Expected shell command lines; their count is also the number of shell objects created.
    std::vector<std::string> lines;
};

class ProbeLines : public AppTest, public ::testing::WithParamInterface<Version> {};

// Builds once on the given version and compares every command line and the shell object count with
// the table.
TEST_P(ProbeLines, RunInMenuOrderEachOnItsOwnShell) {
    services.systemFake.version = GetParam().macOS;
    build();
    EXPECT_EQ(services.shells.lines, GetParam().lines);
    // One shell object per line: 11 on Sonoma, 9 on Ventura.
    EXPECT_EQ(services.shells.objectsCreated, GetParam().lines.size());
}

// Read twice on Sonoma: once for its own item, then again just before the widget read.
const std::string stageManager = commandcases::stageManagerRead;

// Ventura drops both the widget read and the second Stage Manager read, leaving 9 lines.
INSTANTIATE_TEST_SUITE_P(Build, ProbeLines,
                         ::testing::Values(
                             // The widget probe asks Stage Manager first, for the key it reads.
                             Version{"Sonoma",
                                     {14, 0},
                                     {desktopIcons, menuBar, dockEdge, hiddenFiles, extensions, stageManager,
                                      stageManager, commandcases::widgetsRead("StageManagerHideWidgets"),
                                      sound, microphone, darkMode}},
                             Version{"Ventura",
                                     {13, 6},
                                     {desktopIcons, menuBar, dockEdge, hiddenFiles, extensions, stageManager,
                                      sound, microphone, darkMode}}),
                         testsupport::caseName);

// The probes without a command line show where they run through their own failure reports.
TEST_F(AppTest, ProbesReportTheirFailuresInMenuOrder) {
    // Every probe line gets the same answer, 2, and the expected messages show each shell probe
    // taking its failure path.
    for (const std::string& line : {desktopIcons, menuBar, dockEdge, hiddenFiles, extensions, stageManager,
                                    sound, microphone, darkMode})
        services.shells.answer(line, 2);
    // The widget read is answered under its StandardHideWidgets key as well.
    services.shells.answer(commandcases::widgetsRead("StandardHideWidgets"), 2);
    // Without folders, the Library probe reports that the user's Library cannot be found.
    services.filesFake.folders.clear();
    // Preference access throws, which drives the probes that run no command line into their own
    // failure reports.
    services.preferencesFake.throwOnAccess = "no preferences";
    build();

    // Thirteen reports in menu order, each a channel and a text prefix; Stage Manager's appears
    // twice, as in the Sonoma line table.
    const std::vector<std::pair<Channel, std::string>> expected{
        {Channel::Box, "Erreur lors de l'accès à la clé 'CreateDesktop'"},
        {Channel::Box, "Une erreur est intervenue lors de l'écriture du fichier com.apple.systemuiserver"},
        {Channel::Log, "Impossible de déterminer la position du Dock"},
        {Channel::Box, "Bibliothèque de l'utilisateur introuvable"},
        {Channel::Box, "Erreur lors de la lecture  de la clé 'AppleShowAllFiles'"},
        {Channel::Box, "Erreur lors de la lecture de la clé 'AppleShowAllExtensions'"},
        {Channel::Log, "Erreur shell"}, // Stage Manager
        {Channel::Log, "Erreur shell"}, // Stage Manager again, for the widget key
        {Channel::Box, "Erreur lors de la lecture de l'état d'affichage des widgets"},
        {Channel::Log, "Erreur : impossible de déterminer l'état du volume sonore"},
        {Channel::Log, "Erreur lors de la lecture du niveau du micro"},
        {Channel::Log, "Erreur lors de la lecture du thème"},
        {Channel::Log, "Erreur lecture idleTime"},
    };
    const auto& shown = services.messagesFake.shown;
    // Fatal size check first, so shown[index] stays in range in the loop below.
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(shown[index].channel, expected[index].first) << shown[index].text;
        // Prefixes are compared character for character, spacing included, so each text may carry
        // extra detail after them.
        EXPECT_TRUE(shown[index].text.starts_with(expected[index].second)) << shown[index].text;
    }
}

} // namespace
} // namespace apptest
