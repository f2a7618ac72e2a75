#include "commands/CommandRules.h"
#include "commands/ModuleAction.h"
#include "commands/ModuleOpen.h"
#include "commands/Report.h"
#include "platform/RuntimeError.h"

#include <string>
#include <string_view>

namespace ModuleAction {
namespace {

using commands::StatusForm;

// The two command lines that switch a System Events autohide property.
struct AutohideSwitch {
    std::string_view off;
    std::string_view on;
};

// Flips the property from what its read answered. The status of the change is not read: the
// result is the state aimed at, True when it is now always shown.
bool flipAutohide(platform::Shell& shell, const std::string& answer, const AutohideSwitch& lines) {
    if (commands::sameWord(commands::normalised(answer, commands::Normalisation::TrimmedLowerCased),
                           "true")) {
        shell.run(std::string(lines.off));
        return true;
    }
    shell.run(std::string(lines.on));
    return false;
}

constexpr AutohideSwitch menuBarAutohide{
    .off =
        "osascript -e 'tell application \"System Events\" to tell dock preferences to set autohide menu bar "
        "to false'",
    .on =
        "osascript -e 'tell application \"System Events\" to tell dock preferences to set autohide menu bar "
        "to true'",
};

constexpr AutohideSwitch dockAutohide{
    .off = "osascript -e 'tell application \"System Events\" to set the autohide of the dock preferences to "
           "false'",
    .on = "osascript -e 'tell application \"System Events\" to set the autohide of the dock preferences to "
          "true'",
};

// One row per Dock edge, in the order of Edge: a failed move to the bottom is only logged, a failed
// move to a side is shown in a box.
struct DockEdge {
    std::string_view name; // as System Events names the screen edge
    void (*report)(const std::string&);
    std::string_view failureText;
    StatusForm failureForm;
};

enum Edge { Bottom, Left, Right };

constexpr DockEdge dockEdges[] = {
    {"bottom", commands::log, "Impossible de modifier l'orientation du Dock",
     StatusForm::ExitCodeInParentheses},
    {"left", commands::box, "Impossible de modifier l'orientation du Dock ! ", StatusForm::Appended},
    {"right", commands::box, "Impossible de modifier l'orientation du Dock ! ", StatusForm::Appended},
};

std::int64_t moveDock(const DockEdge& edge) {
    const auto shell = platform::services().newShell();
    const auto move = shell->run(
        "osascript -e 'tell application \"System Events\" to tell dock preferences to set properties to "
        "{screen edge:" +
        std::string(edge.name) + "}'");
    if (move.status == 0)
        return 1;
    edge.report(commands::withStatus(edge.failureText, move.status, edge.failureForm));
    return 0;
}

} // namespace

bool HideMenubarIcons() {
    const auto shell = platform::services().newShell();
    const auto read = shell->run("osascript -e 'tell application \"System Events\" to tell dock preferences "
                                 "to get autohide menu bar'");
    if (read.status != 0) {
        commands::log(commands::withStatus("Erreur lors de la lecture de l’état de la barre de menu",
                                           read.status, StatusForm::ExitCodeInParentheses));
        return false;
    }
    return flipAutohide(*shell, read.output, menuBarAutohide);
}

// Unlike the menu bar, an answer decides whatever the status: only an empty one lets the status speak.
bool AutohideDockCMD() {
    const auto shell = platform::services().newShell();
    const auto read = shell->run("/usr/bin/osascript -e 'tell application \"System Events\" to get the "
                                 "autohide of the dock preferences'");
    if (!commands::sameWord(read.output, ""))
        return flipAutohide(*shell, read.output, dockAutohide);
    if (read.status != 0)
        commands::box(commands::withStatus("Une erreur est intervenue. Impossible d'éxecuter la commande ",
                                           read.status, StatusForm::Appended));
    return false;
}

std::int64_t DockOrientationBottom() {
    return moveDock(dockEdges[Bottom]);
}

std::int64_t DockOrientationLeft() {
    return moveDock(dockEdges[Left]);
}

std::int64_t DockOrientationRight() {
    return moveDock(dockEdges[Right]);
}

// The result is the state aimed at, also when the change failed.
bool ShowWidgetsCMD() {
    const bool widgetsShown = ModuleOpen::isShowWidgets();
    const bool stageManagerOn = ModuleOpen::isStageManagerEnabled();
    const std::string key = stageManagerOn ? "StageManagerHideWidgets" : "StandardHideWidgets";
    const auto shell = platform::services().newShell();
    if (widgetsShown) {
        const auto write =
            shell->run("/usr/bin/defaults write com.apple.WindowManager " + key + " -bool true");
        if (write.status != 0)
            commands::box(commands::withStatus("Impossible de masquer les widgets ! ", write.status,
                                               StatusForm::ExitCodeAtEnd));
        return false;
    }
    const auto erase = shell->run("/usr/bin/defaults delete com.apple.WindowManager " + key);
    if (erase.status != 0)
        commands::box(commands::withStatus("Impossible d'afficher les widgets ! ", erase.status,
                                           StatusForm::ExitCodeAtEnd));
    return true;
}

bool StageManager() {
    try {
        const bool wasOn = ModuleOpen::isStageManagerEnabled();
        const auto shell = platform::services().newShell();
        const auto write =
            shell->run(wasOn ? "/usr/bin/defaults write com.apple.WindowManager GloballyEnabled -bool false"
                             : "/usr/bin/defaults write com.apple.WindowManager GloballyEnabled -bool true");
        if (write.status != 0) {
            commands::box(commands::withStatus("Erreur : l'opération a échoué", write.status,
                                               StatusForm::InParentheses));
            return wasOn;
        }
        // The window manager only takes the new value when it restarts.
        if (shell->run("/usr/bin/killall WindowManager").status != 0)
            commands::log("Attention : impossible de relancer WindowManager automatiquement.");
        return !wasOn;
    } catch (const platform::RuntimeError& error) {
        commands::box(std::string("Erreur interne lors du basculement de Stage Manager : ") + error.what());
        return false;
    }
}

} // namespace ModuleAction
