#include "CommandCases.h"
#include "commands/ModuleAction.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using commandcases::check;
using commandcases::ReadAndChange;
using commandcases::stageManagerRead;
using commandcases::WidgetReads;
using fakes::Channel;
using fakes::Message;

namespace {

const std::string menuBarRead =
    "osascript -e 'tell application \"System Events\" to tell dock preferences to get autohide menu bar'";
const std::string menuBarShown =
    "osascript -e 'tell application \"System Events\" to tell dock preferences to "
    "set autohide menu bar to false'";
const std::string menuBarHidden =
    "osascript -e 'tell application \"System Events\" to tell dock preferences to "
    "set autohide menu bar to true'";

const std::string dockRead =
    "/usr/bin/osascript -e 'tell application \"System Events\" to get the autohide of the dock preferences'";
const std::string dockShown =
    "osascript -e 'tell application \"System Events\" to set the autohide of the dock preferences to false'";
const std::string dockHidden =
    "osascript -e 'tell application \"System Events\" to set the autohide of the dock preferences to true'";

TEST(DockCommands, HideMenubarIconsTestsTheStatusFirst) {
    const Message readFailed{Channel::Log,
                             "Erreur lors de la lecture de l’état de la barre de menu (ExitCode=1)"};
    const ReadAndChange cases[] = {
        {0, "TRUE\n", menuBarShown, 0, true, {}},
        {0, "false\n", menuBarHidden, 0, false, {}},
        {0, "", menuBarHidden, 0, false, {}},
        {0, "true", menuBarShown, 1, true, {}}, // the change's status is not read
        {1, "true", "", 0, false, {readFailed}},
    };
    for (const auto& c : cases)
        check(ModuleAction::HideMenubarIcons, menuBarRead, c);
}

TEST(DockCommands, AutohideDockLetsAnyAnswerDecideBeforeTheStatus) {
    const Message readFailed{Channel::Box, "Une erreur est intervenue. Impossible d'éxecuter la commande 1"};
    const ReadAndChange cases[] = {
        {0, "true\n", dockShown, 0, true, {}},
        {1, " True ", dockShown, 0, true, {}},
        {1, "false", dockHidden, 0, false, {}},
        {0, "\n", dockHidden, 0, false, {}}, // untrimmed, a line end is an answer
        {0, "false", dockHidden, 1, false, {}},
        {0, "", "", 0, false, {}},
        {1, "", "", 0, false, {readFailed}},
    };
    for (const auto& c : cases)
        check(ModuleAction::AutohideDockCMD, dockRead, c);
}

TEST(DockCommands, DockEdgesReportFailuresEachInTheirOwnWay) {
    struct Case {
        std::int64_t (*command)();
        const char* edge;
        std::int64_t status;
        std::int64_t result;
        std::vector<Message> shown;
    };
    const Message bottomFailed{Channel::Log, "Impossible de modifier l'orientation du Dock (ExitCode=1)"};
    const Message sideFailed{Channel::Box, "Impossible de modifier l'orientation du Dock ! 2"};
    const Case cases[] = {
        {ModuleAction::DockOrientationBottom, "bottom", 0, 1, {}},
        {ModuleAction::DockOrientationLeft, "left", 0, 1, {}},
        {ModuleAction::DockOrientationRight, "right", 0, 1, {}},
        {ModuleAction::DockOrientationBottom, "bottom", 1, 0, {bottomFailed}},
        {ModuleAction::DockOrientationLeft, "left", 2, 0, {sideFailed}},
        {ModuleAction::DockOrientationRight, "right", 2, 0, {sideFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edge) + " status " + std::to_string(c.status));
        fakes::FakeServices services;
        const std::string line =
            "osascript -e 'tell application \"System Events\" to tell dock preferences to "
            "set properties to {screen edge:" +
            std::string(c.edge) + "}'";
        services.shells.answer(line, c.status, "ignored");
        EXPECT_EQ(c.command(), c.result);
        EXPECT_EQ(services.shells.lines, std::vector<std::string>{line});
        EXPECT_EQ(services.messagesFake.shown, c.shown);
    }
}

// The widgets toggle asks both probes before it changes the key of the current Stage Manager mode.
TEST(DockCommands, ShowWidgetsChangesOnlyTheKeyOfTheCurrentMode) {
    const std::string stageKey = "StageManagerHideWidgets";
    const std::string standardKey = "StandardHideWidgets";
    enum Change { Hide, Show };
    struct Case {
        WidgetReads reads;
        Change change;
        std::int64_t changeStatus;
        bool result;
        std::vector<Message> shown;
    };
    const Message hideFailed{Channel::Box, "Impossible de masquer les widgets ! ExitCode=4"};
    const Message showFailed{Channel::Box, "Impossible d'afficher les widgets ! ExitCode=4"};
    const Message stageManagerFailed{Channel::Log, "Erreur shell : 3"};
    const Message widgetsFailed{Channel::Box,
                                "Erreur lors de la lecture de l'état d'affichage des widgets : ExitCode=2"};
    const Case cases[] = {
        {{0, "1\n", stageKey, 1, ""}, Hide, 0, false, {}},
        {{0, "true", stageKey, 0, "YES\n"}, Show, 0, true, {}},
        {{0, "0", standardKey, 0, "0"}, Hide, 0, false, {}},
        {{1, "", standardKey, 0, "1"}, Show, 0, true, {}},
        // A failed change is shown in a box, and the result is still the state aimed at.
        {{1, "", standardKey, 1, ""}, Hide, 4, false, {hideFailed}},
        {{0, "1", stageKey, 0, "1"}, Show, 4, true, {showFailed}},
        // Stage Manager unreadable counts as off, each time the probe is asked.
        {{3, "", standardKey, 1, ""}, Hide, 0, false, {stageManagerFailed, stageManagerFailed}},
        // An unreadable widgets key counts as hidden, so the toggle shows them.
        {{1, "", standardKey, 2, ""}, Show, 0, true, {widgetsFailed}},
    };
    for (const auto& c : cases) {
        const std::string& key = c.reads.key;
        const std::string change =
            c.change == Hide ? "/usr/bin/defaults write com.apple.WindowManager " + key + " -bool true"
                             : "/usr/bin/defaults delete com.apple.WindowManager " + key;
        SCOPED_TRACE(change + " after a read status " + std::to_string(c.reads.widgetsStatus));
        fakes::FakeServices services;
        const std::string widgetsRead = commandcases::answer(services.shells, c.reads);
        services.shells.answer(change, c.changeStatus);

        EXPECT_EQ(ModuleAction::ShowWidgetsCMD(), c.result);
        EXPECT_EQ(services.shells.lines,
                  (std::vector<std::string>{stageManagerRead, widgetsRead, stageManagerRead, change}));
        EXPECT_EQ(services.shells.objectOfLine.back(), 3u); // its own shell object, after the probes'
        EXPECT_EQ(services.messagesFake.shown, c.shown);
    }
}

TEST(DockCommands, StageManagerRestartsTheWindowManagerOnlyAfterAGoodWrite) {
    const std::string switchOff =
        "/usr/bin/defaults write com.apple.WindowManager GloballyEnabled -bool false";
    const std::string switchOn = "/usr/bin/defaults write com.apple.WindowManager GloballyEnabled -bool true";
    const std::string restart = "/usr/bin/killall WindowManager";
    struct Case {
        std::int64_t readStatus;
        const char* readOutput;
        const std::string& write;
        std::int64_t writeStatus;
        std::int64_t restartStatus;
        bool result;
        std::vector<Message> shown;
    };
    const Message writeFailed{Channel::Box, "Erreur : l'opération a échoué (5)"};
    const Message restartFailed{Channel::Log,
                                "Attention : impossible de relancer WindowManager automatiquement."};
    const Case cases[] = {
        {0, "1\n", switchOff, 0, 0, false, {}},
        {0, "no", switchOn, 0, 0, true, {}},
        {1, "", switchOn, 0, 0, true, {}},
        // A failed write keeps the state read and leaves the window manager alone.
        {0, "yes", switchOff, 5, 0, true, {writeFailed}},
        {1, "", switchOn, 5, 0, false, {writeFailed}},
        {0, "true", switchOff, 0, 1, false, {restartFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write + " status " + std::to_string(c.writeStatus));
        fakes::FakeServices services;
        services.shells.answer(stageManagerRead, c.readStatus, c.readOutput);
        services.shells.answer(c.write, c.writeStatus);
        services.shells.answer(restart, c.restartStatus);

        EXPECT_EQ(ModuleAction::StageManager(), c.result);
        std::vector<std::string> expected{stageManagerRead, c.write};
        if (c.writeStatus == 0)
            expected.push_back(restart);
        EXPECT_EQ(services.shells.lines, expected);
        std::vector<std::size_t> objects(expected.size(), 1); // write and restart share one object
        objects.front() = 0;                                  // the probe's
        EXPECT_EQ(services.shells.objectOfLine, objects);
        EXPECT_EQ(services.messagesFake.shown, c.shown);
    }
}

TEST(DockCommands, OnlyStageManagerCatchesRunTimeErrors) {
    for (auto command : {ModuleAction::HideMenubarIcons, ModuleAction::AutohideDockCMD})
        commandcases::expectErrorPassesThrough(command);
    for (auto command : {ModuleAction::DockOrientationBottom, ModuleAction::DockOrientationLeft,
                         ModuleAction::DockOrientationRight})
        commandcases::expectErrorPassesThrough(command);

    {
        fakes::FakeServices services;
        services.shells.answer(stageManagerRead, 1);
        services.shells.answer(commandcases::widgetsRead("StandardHideWidgets"), 1);
        services.shells.failNextCreation("no shell", 3); // the widgets toggle's own, after the probes'
        EXPECT_THROW(ModuleAction::ShowWidgetsCMD(), platform::RuntimeError);
        EXPECT_TRUE(services.messagesFake.shown.empty());
    }
    {
        fakes::FakeServices services;
        services.shells.answer(stageManagerRead, 0, "1");
        services.shells.failNextCreation("plus de shell", 1); // Stage Manager's own, after the probe's
        EXPECT_FALSE(ModuleAction::StageManager());
        EXPECT_EQ(services.shells.lines, std::vector<std::string>{stageManagerRead});
        EXPECT_EQ(
            services.messagesFake.shown,
            (std::vector<Message>{
                {Channel::Box, "Erreur interne lors du basculement de Stage Manager : plus de shell"}}));
    }
}

} // namespace
