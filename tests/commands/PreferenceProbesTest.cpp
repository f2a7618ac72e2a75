#include "commands/ModuleOpen.h"
#include "platform/RuntimeError.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using fakes::Channel;
using fakes::Message;

namespace {

const std::string createDesktop = "/usr/bin/defaults read com.apple.finder CreateDesktop";
const std::string showAllFiles = "/usr/bin/defaults read com.apple.Finder AppleShowAllFiles";
const std::string showAllExtensions = "/usr/bin/defaults read NSGlobalDomain AppleShowAllExtensions";
const std::string interfaceStyle = "/usr/bin/defaults read -g AppleInterfaceStyle";
const std::string globallyEnabled = "/usr/bin/defaults read com.apple.WindowManager GloballyEnabled";
const std::string stageManagerWidgets =
    "/usr/bin/defaults read com.apple.WindowManager StageManagerHideWidgets";
const std::string standardWidgets = "/usr/bin/defaults read com.apple.WindowManager StandardHideWidgets";

struct Case {
    const char* probeName;
    bool (*probe)();
    const std::string& line;
    std::int64_t status;
    const char* output;
    bool expected;
    std::vector<Message> shown;
};

// Each probe runs exactly its one line on one shell object of its own.
void check(const Case& c) {
    SCOPED_TRACE(std::string(c.probeName) + " status " + std::to_string(c.status) + " output '" + c.output +
                 "'");
    fakes::FakeServices services;
    services.shells.answer(c.line, c.status, c.output);
    EXPECT_EQ(c.probe(), c.expected);
    EXPECT_EQ(services.shells.lines, std::vector<std::string>{c.line});
    EXPECT_EQ(services.shells.objectsCreated, 1u);
    EXPECT_EQ(services.messagesFake.shown, c.shown);
}

TEST(PreferenceProbes, AnswerByStatusThenValue) {
    using namespace ModuleOpen;
    const Case cases[] = {
        // Any value of CreateDesktop hides the icons, even one that means "shown".
        {"isHiddenDesktop", isHiddenDesktop, createDesktop, 0, "1\n", false, {}},
        {"isHiddenDesktop", isHiddenDesktop, createDesktop, 0, "true\n", false, {}},
        {"isHiddenDesktop", isHiddenDesktop, createDesktop, 0, "", false, {}},
        {"isHiddenDesktop", isHiddenDesktop, createDesktop, 1, "", true, {}},
        {"isHiddenDesktop",
         isHiddenDesktop,
         createDesktop,
         2,
         "",
         false,
         {{Channel::Box,
           "Erreur lors de l'accès à la clé 'CreateDesktop' du fichier com.apple.finder.plist 2"}}},

        // Trimmed, not lower-cased: only an exact false word means hidden files are hidden.
        {"isShowHiddenFiles", isShowHiddenFiles, showAllFiles, 0, "1\n", false, {}},
        {"isShowHiddenFiles", isShowHiddenFiles, showAllFiles, 0, "yes", false, {}},
        {"isShowHiddenFiles", isShowHiddenFiles, showAllFiles, 0, "0\n", true, {}},
        {"isShowHiddenFiles", isShowHiddenFiles, showAllFiles, 0, " false ", true, {}},
        {"isShowHiddenFiles", isShowHiddenFiles, showAllFiles, 0, "no", true, {}},
        {"isShowHiddenFiles", isShowHiddenFiles, showAllFiles, 0, "NO", false, {}},
        {"isShowHiddenFiles", isShowHiddenFiles, showAllFiles, 0, " \t\n", false, {}},
        {"isShowHiddenFiles", isShowHiddenFiles, showAllFiles, 0, "2", false, {}},
        {"isShowHiddenFiles", isShowHiddenFiles, showAllFiles, 1, "", true, {}},
        {"isShowHiddenFiles",
         isShowHiddenFiles,
         showAllFiles,
         2,
         "1",
         false,
         {{Channel::Box,
           "Erreur lors de la lecture  de la clé 'AppleShowAllFiles' du fichier com.apple.finder.plist 2"}}},

        // Lower-cased: any true word shows the extensions; everything else, errors included, does not.
        {"isShowExtensionFilename", isShowExtensionFilename, showAllExtensions, 0, "1\n", false, {}},
        {"isShowExtensionFilename", isShowExtensionFilename, showAllExtensions, 0, " TRUE\n", false, {}},
        {"isShowExtensionFilename", isShowExtensionFilename, showAllExtensions, 0, "Yes", false, {}},
        {"isShowExtensionFilename", isShowExtensionFilename, showAllExtensions, 0, "0", true, {}},
        {"isShowExtensionFilename", isShowExtensionFilename, showAllExtensions, 0, "", true, {}},
        {"isShowExtensionFilename", isShowExtensionFilename, showAllExtensions, 0, "maybe", true, {}},
        {"isShowExtensionFilename", isShowExtensionFilename, showAllExtensions, 1, "", true, {}},
        {"isShowExtensionFilename",
         isShowExtensionFilename,
         showAllExtensions,
         2,
         "",
         true,
         {{Channel::Box, "Erreur lors de la lecture de la clé 'AppleShowAllExtensions' : ExitCode=2"}}},

        // Trimmed, letter case kept.
        {"isDarkMode", isDarkMode, interfaceStyle, 0, "Dark\n", true, {}},
        {"isDarkMode", isDarkMode, interfaceStyle, 0, "dark", false, {}},
        {"isDarkMode", isDarkMode, interfaceStyle, 0, "Light", false, {}},
        {"isDarkMode", isDarkMode, interfaceStyle, 0, "", false, {}},
        {"isDarkMode", isDarkMode, interfaceStyle, 1, "", false, {}},
        {"isDarkMode",
         isDarkMode,
         interfaceStyle,
         3,
         "Dark",
         false,
         {{Channel::Log, "Erreur lors de la lecture du thème : ExitCode=3"}}},

        {"isStageManagerEnabled", isStageManagerEnabled, globallyEnabled, 0, "1\n", true, {}},
        {"isStageManagerEnabled", isStageManagerEnabled, globallyEnabled, 0, " TRUE ", true, {}},
        {"isStageManagerEnabled", isStageManagerEnabled, globallyEnabled, 0, "yes", true, {}},
        {"isStageManagerEnabled", isStageManagerEnabled, globallyEnabled, 0, "0\n", false, {}},
        {"isStageManagerEnabled", isStageManagerEnabled, globallyEnabled, 0, "No", false, {}},
        {"isStageManagerEnabled", isStageManagerEnabled, globallyEnabled, 0, "false", false, {}},
        {"isStageManagerEnabled",
         isStageManagerEnabled,
         globallyEnabled,
         0,
         "",
         false,
         {{Channel::Log, "Valeur inattendue pour Stage Manager : "}}},
        {"isStageManagerEnabled",
         isStageManagerEnabled,
         globallyEnabled,
         0,
         " Maybe\n",
         false,
         {{Channel::Log, "Valeur inattendue pour Stage Manager : maybe"}}},
        {"isStageManagerEnabled", isStageManagerEnabled, globallyEnabled, 1, "", false, {}},
        {"isStageManagerEnabled",
         isStageManagerEnabled,
         globallyEnabled,
         2,
         "1",
         false,
         {{Channel::Log, "Erreur shell : 2"}}},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(PreferenceProbes, StageManagerLogsARunTimeErrorAndAnswersFalse) {
    fakes::FakeServices services;
    services.shells.failNextCreation("pas de shell");
    EXPECT_FALSE(ModuleOpen::isStageManagerEnabled());
    EXPECT_EQ(
        services.messagesFake.shown,
        (std::vector<Message>{{Channel::Log, "Erreur lors de la lecture de Stage Manager : pas de shell"}}));
}

// isShowWidgets first asks isStageManagerEnabled (with its own messages), then reads the widget key
// of that mode on a second shell object.
TEST(PreferenceProbes, ShowWidgetsReadsTheKeyOfTheCurrentMode) {
    struct WidgetCase {
        std::int64_t stageStatus;
        const char* stageOutput;
        const std::string& widgetLine;
        std::int64_t status;
        const char* output;
        bool expected;
        std::vector<Message> shown;
    };
    const Message widgetError{Channel::Box,
                              "Erreur lors de la lecture de l'état d'affichage des widgets : ExitCode=2"};
    const WidgetCase cases[] = {
        {0, "1\n", stageManagerWidgets, 0, "1\n", false, {}},
        {0, "1\n", stageManagerWidgets, 0, " TRUE ", false, {}},
        {0, "1\n", stageManagerWidgets, 0, "0", true, {}},
        {0, "1\n", stageManagerWidgets, 0, "", true, {}},
        {0, "1\n", stageManagerWidgets, 0, "other", true, {}},
        {0, "1\n", stageManagerWidgets, 1, "", true, {}},
        {0, "1\n", stageManagerWidgets, 2, "", false, {widgetError}},
        {0, "0\n", standardWidgets, 0, "yes", false, {}},
        {1, "", standardWidgets, 1, "", true, {}},
        {0, "", standardWidgets, 0, "no", true, {{Channel::Log, "Valeur inattendue pour Stage Manager : "}}},
        // Stage Manager's read failed: it answers False, so the standard key is read.
        {2, "1", standardWidgets, 0, "1", false, {{Channel::Log, "Erreur shell : 2"}}},
        {2, "1", standardWidgets, 2, "", false, {{Channel::Log, "Erreur shell : 2"}, widgetError}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widgetLine + " status " + std::to_string(c.status) + " output '" + c.output + "'");
        fakes::FakeServices services;
        services.shells.answer(globallyEnabled, c.stageStatus, c.stageOutput);
        services.shells.answer(c.widgetLine, c.status, c.output);
        EXPECT_EQ(ModuleOpen::isShowWidgets(), c.expected);
        EXPECT_EQ(services.shells.lines, (std::vector<std::string>{globallyEnabled, c.widgetLine}));
        EXPECT_EQ(services.shells.objectOfLine, (std::vector<std::size_t>{0, 1}));
        EXPECT_EQ(services.messagesFake.shown, c.shown);
    }
}

TEST(PreferenceProbes, ShowWidgetsGoesOnAfterStageManagersRunTimeError) {
    fakes::FakeServices services;
    services.shells.failNextCreation("pas de shell");
    services.shells.answer(standardWidgets, 0, "1");
    EXPECT_FALSE(ModuleOpen::isShowWidgets());
    EXPECT_EQ(services.shells.lines, std::vector<std::string>{standardWidgets});
    EXPECT_EQ(
        services.messagesFake.shown,
        (std::vector<Message>{{Channel::Log, "Erreur lors de la lecture de Stage Manager : pas de shell"}}));
}

// Only Stage Manager's probe catches run-time errors; the others leave them to the caller, silently.
TEST(PreferenceProbes, RunTimeErrorsReachTheCaller) {
    struct ThrowCase {
        const char* probeName;
        bool (*probe)();
        std::size_t skipped; // shell objects created before the failing one
    };
    const ThrowCase cases[] = {
        {"isHiddenDesktop", ModuleOpen::isHiddenDesktop, 0},
        {"isShowHiddenFiles", ModuleOpen::isShowHiddenFiles, 0},
        {"isShowExtensionFilename", ModuleOpen::isShowExtensionFilename, 0},
        {"isDarkMode", ModuleOpen::isDarkMode, 0},
        {"isShowWidgets", ModuleOpen::isShowWidgets, 1}, // its own read, after Stage Manager's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probeName);
        fakes::FakeServices services;
        services.shells.answer(globallyEnabled, 1); // Stage Manager off, silently
        services.shells.failNextCreation("pas de shell", c.skipped);
        EXPECT_THROW(c.probe(), platform::RuntimeError);
        EXPECT_TRUE(services.messagesFake.shown.empty());
    }
}

} // namespace
