#include "CommandCases.h"
#include "commands/ModuleOpen.h"
#include "platform/RuntimeError.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using commandcases::check;
using commandcases::ProbeCases;
using commandcases::stageManagerRead;
using commandcases::WidgetReads;
using commandcases::widgetsRead;
using fakes::Channel;
using fakes::Message;

namespace {

const std::string createDesktop = "/usr/bin/defaults read com.apple.finder CreateDesktop";
const std::string showAllFiles = "/usr/bin/defaults read com.apple.Finder AppleShowAllFiles";
const std::string showAllExtensions = "/usr/bin/defaults read NSGlobalDomain AppleShowAllExtensions";
const std::string interfaceStyle = "/usr/bin/defaults read -g AppleInterfaceStyle";
const std::string stageKey = "StageManagerHideWidgets";
const std::string standardKey = "StandardHideWidgets";

// Each probe runs exactly its one line on one shell object of its own.
TEST(PreferenceProbes, AnswerByStatusThenValue) {
    const Message desktopFailed{
        Channel::Box, "Erreur lors de l'accès à la clé 'CreateDesktop' du fichier com.apple.finder.plist 2"};
    const Message hiddenFilesFailed{
        Channel::Box,
        "Erreur lors de la lecture  de la clé 'AppleShowAllFiles' du fichier com.apple.finder.plist 2"};
    const Message extensionsFailed{
        Channel::Box, "Erreur lors de la lecture de la clé 'AppleShowAllExtensions' : ExitCode=2"};
    const Message styleFailed{Channel::Log, "Erreur lors de la lecture du thème : ExitCode=3"};
    const ProbeCases<bool> probes[] = {
        // Any value of CreateDesktop hides the icons, even one that means "shown".
        {ModuleOpen::isHiddenDesktop,
         createDesktop,
         {
             {0, "1\n", false, {}},
             {0, "true\n", false, {}},
             {0, "", false, {}},
             {1, "", true, {}},
             {2, "", false, {desktopFailed}},
         }},
        // Trimmed, not lower-cased: only an exact false word means hidden files are hidden.
        {ModuleOpen::isShowHiddenFiles,
         showAllFiles,
         {
             {0, "1\n", false, {}},
             {0, "yes", false, {}},
             {0, "0\n", true, {}},
             {0, " false ", true, {}},
             {0, "no", true, {}},
             {0, "NO", false, {}},
             {0, " \t\n", false, {}},
             {0, "2", false, {}},
             {1, "", true, {}},
             {2, "1", false, {hiddenFilesFailed}},
         }},
        // Lower-cased: any true word shows the extensions; everything else, errors included, does not.
        {ModuleOpen::isShowExtensionFilename,
         showAllExtensions,
         {
             {0, "1\n", false, {}},
             {0, " TRUE\n", false, {}},
             {0, "Yes", false, {}},
             {0, "0", true, {}},
             {0, "", true, {}},
             {0, "maybe", true, {}},
             {1, "", true, {}},
             {2, "", true, {extensionsFailed}},
         }},
        // Trimmed, letter case kept.
        {ModuleOpen::isDarkMode,
         interfaceStyle,
         {
             {0, "Dark\n", true, {}},
             {0, "dark", false, {}},
             {0, "Light", false, {}},
             {0, "", false, {}},
             {1, "", false, {}},
             {3, "Dark", false, {styleFailed}},
         }},
        {ModuleOpen::isStageManagerEnabled,
         stageManagerRead,
         {
             {0, "1\n", true, {}},
             {0, " TRUE ", true, {}},
             {0, "yes", true, {}},
             {0, "0\n", false, {}},
             {0, "No", false, {}},
             {0, "false", false, {}},
             {0, "", false, {{Channel::Log, "Valeur inattendue pour Stage Manager : "}}},
             {0, " Maybe\n", false, {{Channel::Log, "Valeur inattendue pour Stage Manager : maybe"}}},
             {0, "ÉTEINT", false, {{Channel::Log, "Valeur inattendue pour Stage Manager : éteint"}}},
             {1, "", false, {}},
             {2, "1", false, {{Channel::Log, "Erreur shell : 2"}}},
         }},
    };
    for (const auto& probe : probes)
        check(probe);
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
        WidgetReads reads;
        bool expected;
        std::vector<Message> shown;
    };
    const Message widgetError{Channel::Box,
                              "Erreur lors de la lecture de l'état d'affichage des widgets : ExitCode=2"};
    const WidgetCase cases[] = {
        {{0, "1\n", stageKey, 0, "1\n"}, false, {}},
        {{0, "1\n", stageKey, 0, " TRUE "}, false, {}},
        {{0, "1\n", stageKey, 0, "0"}, true, {}},
        {{0, "1\n", stageKey, 0, ""}, true, {}},
        {{0, "1\n", stageKey, 0, "other"}, true, {}},
        {{0, "1\n", stageKey, 1, ""}, true, {}},
        {{0, "1\n", stageKey, 2, ""}, false, {widgetError}},
        {{0, "0\n", standardKey, 0, "yes"}, false, {}},
        {{1, "", standardKey, 1, ""}, true, {}},
        {{0, "", standardKey, 0, "no"}, true, {{Channel::Log, "Valeur inattendue pour Stage Manager : "}}},
        // Stage Manager's read failed: it answers False, so the standard key is read.
        {{2, "1", standardKey, 0, "1"}, false, {{Channel::Log, "Erreur shell : 2"}}},
        {{2, "1", standardKey, 2, ""}, false, {{Channel::Log, "Erreur shell : 2"}, widgetError}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reads.key + " status " + std::to_string(c.reads.widgetsStatus) + " output '" +
                     c.reads.widgetsOutput + "'");
        fakes::FakeServices services;
        const std::string widgetLine = commandcases::answer(services.shells, c.reads);
        EXPECT_EQ(ModuleOpen::isShowWidgets(), c.expected);
        EXPECT_EQ(services.shells.lines, (std::vector<std::string>{stageManagerRead, widgetLine}));
        EXPECT_EQ(services.shells.objectOfLine, (std::vector<std::size_t>{0, 1}));
        EXPECT_EQ(services.messagesFake.shown, c.shown);
    }
}

TEST(PreferenceProbes, ShowWidgetsGoesOnAfterStageManagersRunTimeError) {
    fakes::FakeServices services;
    services.shells.failNextCreation("pas de shell");
    services.shells.answer(widgetsRead(standardKey), 0, "1");
    EXPECT_FALSE(ModuleOpen::isShowWidgets());
    EXPECT_EQ(services.shells.lines, std::vector<std::string>{widgetsRead(standardKey)});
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
        services.shells.answer(stageManagerRead, 1); // Stage Manager off, silently
        services.shells.failNextCreation("pas de shell", c.skipped);
        EXPECT_THROW(c.probe(), platform::RuntimeError);
        EXPECT_TRUE(services.messagesFake.shown.empty());
    }
}

} // namespace
