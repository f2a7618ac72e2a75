#include "commands/ModuleOpen.h"
#include "platform/RuntimeError.h"
#include "support/FakeServices.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using fakes::Channel;
using fakes::Message;

namespace {

const std::string outputMuted = "osascript -e 'output muted of (get volume settings)'";
const std::string inputVolume = "osascript -e 'input volume of (get volume settings)'";
const std::string screenEdge =
    R"(osascript -e 'tell application "System Events" to return screen edge of dock preferences')";
const std::string autohideMenuBar =
    R"(osascript -e "tell application \"System Events\" to tell dock preferences to get autohide menu bar")";

// The Boolean probes and the Dock's text answer share one table: results are written as text.
std::string boolText(bool value) {
    return value ? "True" : "False";
}

struct Case {
    const char* probeName;
    std::function<std::string()> probe;
    const std::string& line;
    std::int64_t status;
    const char* output;
    std::string expected;
    std::vector<Message> shown;
};

TEST(AppleScriptProbes, AnswerByStatusAndOutput) {
    const auto muteSound = [] { return boolText(ModuleOpen::isMuteSound()); };
    const auto muteMicrophone = [] { return boolText(ModuleOpen::isMuteMicrophone()); };
    const auto hideMenubar = [] { return boolText(ModuleOpen::isHideMenubarIcons()); };
    const auto dockEdge = ModuleOpen::isDockOrientation;
    const Case cases[] = {
        {"isMuteSound", muteSound, outputMuted, 0, "true\n", "True", {}},
        {"isMuteSound", muteSound, outputMuted, 0, " TRUE ", "True", {}},
        {"isMuteSound", muteSound, outputMuted, 0, "false\n", "False", {}},
        {"isMuteSound", muteSound, outputMuted, 0, "1", "False", {}}, // only the word true
        {"isMuteSound", muteSound, outputMuted, 0, "", "False", {}},
        {"isMuteSound",
         muteSound,
         outputMuted,
         1,
         "true",
         "False",
         {{Channel::Log, "Erreur : impossible de déterminer l'état du volume sonore (ExitCode=1)"}}},

        // Compared as text.
        {"isMuteMicrophone", muteMicrophone, inputVolume, 0, "0\n", "True", {}},
        {"isMuteMicrophone", muteMicrophone, inputVolume, 0, "50\n", "False", {}},
        {"isMuteMicrophone", muteMicrophone, inputVolume, 0, "0.0", "False", {}},
        {"isMuteMicrophone", muteMicrophone, inputVolume, 0, "", "False", {}},
        {"isMuteMicrophone",
         muteMicrophone,
         inputVolume,
         1,
         "0",
         "False",
         {{Channel::Log, "Erreur lors de la lecture du niveau du micro (ExitCode=1)"}}},

        // Trimmed, letter case kept.
        {"isDockOrientation", dockEdge, screenEdge, 0, " left\n", "left", {}},
        {"isDockOrientation", dockEdge, screenEdge, 0, "Bottom\n", "Bottom", {}},
        {"isDockOrientation",
         dockEdge,
         screenEdge,
         1,
         "right",
         "",
         {{Channel::Log, "Impossible de déterminer la position du Dock (ExitCode=1)"}}},

        // The untrimmed output is looked at before the status.
        {"isHideMenubarIcons", hideMenubar, autohideMenuBar, 0, "", "False", {}},
        {"isHideMenubarIcons",
         hideMenubar,
         autohideMenuBar,
         1,
         "",
         "False",
         {{Channel::Box,
           "Une erreur est intervenue lors de l'écriture du fichier com.apple.systemuiserver.plist 1"}}},
        {"isHideMenubarIcons", hideMenubar, autohideMenuBar, 0, "true\n", "False", {}},
        {"isHideMenubarIcons", hideMenubar, autohideMenuBar, 0, " TRUE ", "False", {}},
        {"isHideMenubarIcons", hideMenubar, autohideMenuBar, 0, "false\n", "True", {}},
        {"isHideMenubarIcons", hideMenubar, autohideMenuBar, 0, "\n", "True", {}},
        {"isHideMenubarIcons", hideMenubar, autohideMenuBar, 1, "true", "False", {}},
        {"isHideMenubarIcons", hideMenubar, autohideMenuBar, 1, "false", "True", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.probeName) + " status " + std::to_string(c.status) + " output '" +
                     c.output + "'");
        fakes::FakeServices services;
        services.shells.answer(c.line, c.status, c.output);
        EXPECT_EQ(c.probe(), c.expected);
        EXPECT_EQ(services.shells.lines, std::vector<std::string>{c.line});
        EXPECT_EQ(services.shells.objectsCreated, 1u);
        EXPECT_EQ(services.messagesFake.shown, c.shown);
    }
}

// None of these catches run-time errors: they reach the caller with nothing shown.
TEST(AppleScriptProbes, RunTimeErrorsReachTheCaller) {
    const std::function<void()> probes[] = {
        ModuleOpen::isMuteSound,
        ModuleOpen::isMuteMicrophone,
        ModuleOpen::isDockOrientation,
        ModuleOpen::isHideMenubarIcons,
    };
    for (const auto& probe : probes) {
        fakes::FakeServices services;
        services.shells.failNextCreation("pas de shell");
        EXPECT_THROW(probe(), platform::RuntimeError);
        EXPECT_TRUE(services.messagesFake.shown.empty());
    }
}

} // namespace
