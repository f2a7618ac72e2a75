#include "CommandCases.h"
#include "commands/ModuleAction.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using commandcases::check;
using commandcases::ReadAndChange;
using fakes::Channel;
using fakes::Message;

namespace {

const std::string mutedRead = "osascript -e 'output muted of (get volume settings)'";
const std::string unmute = "osascript -e 'set volume without output muted'";
const std::string mute = "osascript -e 'set volume with output muted'";

const std::string microphoneRead = "osascript -e 'input volume of (get volume settings)'";
const std::string microphoneOff = "osascript -e 'set volume input volume 0'";
const std::string microphoneOn = "osascript -e 'set volume input volume 50'";

const std::string styleRead = "/usr/bin/defaults read -g AppleInterfaceStyle";
const std::string darkOn =
    "osascript -e 'tell application \"System Events\" to tell appearance preferences to set "
    "dark mode to true'";
const std::string darkOff =
    "osascript -e 'tell application \"System Events\" to tell appearance preferences to set "
    "dark mode to false'";

const std::string delayRead =
    "/usr/bin/osascript -e 'tell application \"System Events\" to tell screen saver "
    "preferences to get delay interval'";
const std::string delayNever =
    "/usr/bin/osascript -e 'tell application \"System Events\" to tell screen saver "
    "preferences to set delay interval to 0'";
const std::string delayFiveMinutes =
    "/usr/bin/osascript -e 'tell application \"System Events\" to tell screen "
    "saver preferences to set delay interval to 300'";

const std::string screenSaverStart = "open -a /System/Library/CoreServices/ScreenSaverEngine.app";

TEST(SoundAndScreenCommands, MuteSoundIsSilentAndKeepsTheStateAFailedChangeLeaves) {
    const ReadAndChange cases[] = {
        {0, "true\n", unmute, 0, false, {}},
        {0, "TRUE", unmute, 1, true, {}}, // a failed unmute leaves it muted
        {0, "false\n", mute, 0, true, {}},
        {0, "false", mute, 1, false, {}},
        {0, "", mute, 0, true, {}}, // anything but true counts as audible
        {1, "true", "", 0, false, {}},
    };
    for (const auto& c : cases)
        check(ModuleAction::MuteSoundCMD, mutedRead, c);

    fakes::FakeServices services;
    services.shells.failNextCreation("no shell");
    EXPECT_FALSE(ModuleAction::MuteSoundCMD());
    EXPECT_TRUE(services.messagesFake.shown.empty());
}

TEST(SoundAndScreenCommands, MuteMicrophoneTruncatesTheLevelAndRestoresFifty) {
    const ReadAndChange cases[] = {
        {0, "75\n", microphoneOff, 0, true, {}},
        {0, "0\n", microphoneOn, 0, false, {}},
        {0, "0.5", microphoneOn, 0, false, {}}, // truncates to 0: muted
        {0, "75", microphoneOff, 1, false, {{Channel::Log, "Impossible de couper le micro (ExitCode=1)"}}},
        {0, "0", microphoneOn, 1, true, {{Channel::Log, "Impossible de réactiver le micro (ExitCode=1)"}}},
        {2, "75", "", 0, false, {{Channel::Log, "Erreur : impossible de lire l'état du micro (ExitCode=2)"}}},
    };
    for (const auto& c : cases)
        check(ModuleAction::MuteMicrophoneCMD, microphoneRead, c);
}

TEST(SoundAndScreenCommands, DarkModeSwitchesByTheExactStyle) {
    const ReadAndChange cases[] = {
        {0, "Dark\n", darkOff, 0, false, {}},
        {0, "Light", darkOn, 0, true, {}},
        {1, "", darkOn, 0, true, {}},
        {1, "", darkOn, 1, true, {}}, // the change's status is not read
        {0, " dark\n", "", 0, false, {{Channel::Log, "Valeur inattendue pour AppleInterfaceStyle : dark"}}},
        {0, "\n", "", 0, false, {{Channel::Log, "Valeur inattendue pour AppleInterfaceStyle : "}}},
        {2, "Dark", "", 0, false, {{Channel::Log, "Erreur lors de la lecture du thème (ExitCode=2)"}}},
    };
    for (const auto& c : cases)
        check(ModuleAction::DarkModeCMD, styleRead, c);
}

TEST(SoundAndScreenCommands, DisableScreenSaverAnswersFalseAfterEveryError) {
    const std::string plist = "Erreur lors de l'accès au fichier com.apple.screensaver.plist ";
    const ReadAndChange cases[] = {
        {0, "600\n", delayNever, 0, true, {}},
        {0, "0\n", delayFiveMinutes, 0, false, {}},
        {0, "0.9", delayFiveMinutes, 0, false, {}},
        {0, "-1", delayFiveMinutes, 0, false, {}}, // 0 or less counts as disabled
        {0, "600", delayNever, 1, false, {{Channel::Box, plist + "Erreur : 1"}}},
        {0, "0", delayFiveMinutes, 1, false, {{Channel::Box, plist + "1"}}},
        {1, "600", "", 0, false, {{Channel::Box, plist + "1"}}},
    };
    for (const auto& c : cases)
        check(ModuleAction::DisableScreenSaverCMD, delayRead, c);
}

TEST(SoundAndScreenCommands, ShowScreenSaverReportsOnlyAFailure) {
    for (const std::int64_t status : {0, 1}) {
        fakes::FakeServices services;
        services.shells.answer(screenSaverStart, status);
        ModuleAction::ShowScreenSaverCMD();
        EXPECT_EQ(services.shells.lines, std::vector<std::string>{screenSaverStart});
        const std::vector<Message> failure{
            {Channel::Box, "Impossible d'activer l'économiseur d'écran ! Erreur :  1"}};
        EXPECT_EQ(services.messagesFake.shown, status == 0 ? std::vector<Message>{} : failure);
    }
}

TEST(SoundAndScreenCommands, OnlyMuteSoundCatchesRunTimeErrors) {
    for (auto command :
         {ModuleAction::MuteMicrophoneCMD, ModuleAction::DarkModeCMD, ModuleAction::DisableScreenSaverCMD})
        commandcases::expectErrorPassesThrough(command);
    commandcases::expectErrorPassesThrough(ModuleAction::ShowScreenSaverCMD);
}

} // namespace
