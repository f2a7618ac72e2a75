#include "CommandCases.h"
#include "commands/ModuleOpen.h"

#include <gtest/gtest.h>
#include <string>

using commandcases::check;
using commandcases::ProbeCases;
using fakes::Channel;
using fakes::Message;

namespace {

const std::string outputMuted = "osascript -e 'output muted of (get volume settings)'";
const std::string inputVolume = "osascript -e 'input volume of (get volume settings)'";
const std::string screenEdge =
    R"(osascript -e 'tell application "System Events" to return screen edge of dock preferences')";
const std::string autohideMenuBar =
    R"(osascript -e "tell application \"System Events\" to tell dock preferences to get autohide menu bar")";

TEST(AppleScriptProbes, AnswerByStatusAndOutput) {
    const Message soundUnreadable{Channel::Log,
                                  "Erreur : impossible de déterminer l'état du volume sonore (ExitCode=1)"};
    const Message microphoneUnreadable{Channel::Log,
                                       "Erreur lors de la lecture du niveau du micro (ExitCode=1)"};
    const Message menuBarFailed{
        Channel::Box,
        "Une erreur est intervenue lors de l'écriture du fichier com.apple.systemuiserver.plist 1"};
    const Message dockUnreadable{Channel::Log, "Impossible de déterminer la position du Dock (ExitCode=1)"};
    const ProbeCases<bool> booleanProbes[] = {
        {ModuleOpen::isMuteSound,
         outputMuted,
         {
             {0, "true\n", true, {}},
             {0, " TRUE ", true, {}},
             {0, "false\n", false, {}},
             {0, "1", false, {}}, // only the word true
             {0, "", false, {}},
             {1, "true", false, {soundUnreadable}},
         }},
        // Compared as text.
        {ModuleOpen::isMuteMicrophone,
         inputVolume,
         {
             {0, "0\n", true, {}},
             {0, "50\n", false, {}},
             {0, "0.0", false, {}},
             {0, "", false, {}},
             {1, "0", false, {microphoneUnreadable}},
         }},
        // The untrimmed output is looked at before the status.
        {ModuleOpen::isHideMenubarIcons,
         autohideMenuBar,
         {
             {0, "", false, {}},
             {1, "", false, {menuBarFailed}},
             {0, "true\n", false, {}},
             {0, " TRUE ", false, {}},
             {0, "false\n", true, {}},
             {0, "\n", true, {}},
             {1, "true", false, {}},
             {1, "false", true, {}},
         }},
    };
    for (const auto& probe : booleanProbes)
        check(probe);

    // Trimmed, letter case kept.
    const ProbeCases<std::string> dockEdge{ModuleOpen::isDockOrientation,
                                           screenEdge,
                                           {
                                               {0, " left\n", "left", {}},
                                               {0, "Bottom\n", "Bottom", {}},
                                               {1, "right", "", {dockUnreadable}},
                                           }};
    check(dockEdge);
}

// None of these catches run-time errors: they reach the caller with nothing shown.
TEST(AppleScriptProbes, RunTimeErrorsReachTheCaller) {
    for (auto probe : {ModuleOpen::isMuteSound, ModuleOpen::isMuteMicrophone, ModuleOpen::isHideMenubarIcons})
        commandcases::expectErrorPassesThrough(probe);
    commandcases::expectErrorPassesThrough(ModuleOpen::isDockOrientation);
}

} // namespace
