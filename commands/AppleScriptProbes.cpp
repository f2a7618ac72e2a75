#include "commands/CommandRules.h"
#include "commands/ModuleOpen.h"
#include "commands/Report.h"

#include <optional>
#include <string>
#include <string_view>

// The probes that ask System Events or the volume settings through `osascript`.
namespace ModuleOpen {
namespace {

using commands::Normalisation;

// One script whose status is tested first: a failure is logged with its status and gives no answer.
struct ScriptProbe {
    const char* commandLine;
    Normalisation how;
    std::string_view failureText;
};

constexpr ScriptProbe muteSound{
    "osascript -e 'output muted of (get volume settings)'",
    Normalisation::TrimmedLowerCased,
    "Erreur : impossible de déterminer l'état du volume sonore",
};
constexpr ScriptProbe muteMicrophone{
    "osascript -e 'input volume of (get volume settings)'",
    Normalisation::Trimmed,
    "Erreur lors de la lecture du niveau du micro",
};
constexpr ScriptProbe dockOrientation{
    R"(osascript -e 'tell application "System Events" to return screen edge of dock preferences')",
    Normalisation::Trimmed,
    "Impossible de déterminer la position du Dock",
};

std::optional<std::string> answer(const ScriptProbe& probe) {
    const auto run = platform::services().newShell()->run(probe.commandLine);
    if (run.status != 0) {
        commands::log(
            commands::withStatus(probe.failureText, run.status, commands::StatusForm::ExitCodeInParentheses));
        return std::nullopt;
    }
    return commands::normalised(run.output, probe.how);
}

} // namespace

bool isMuteSound() {
    const auto muted = answer(muteSound);
    return muted && commands::sameWord(*muted, "true");
}

bool isMuteMicrophone() {
    // Compared as text: the volume settings print the input volume as a whole number.
    const auto volume = answer(muteMicrophone);
    return volume && commands::sameWord(*volume, "0");
}

std::string isDockOrientation() {
    return answer(dockOrientation).value_or(std::string());
}

// This one looks at the output before the status: any answer printed counts, even from a failed run.
bool isHideMenubarIcons() {
    const auto run = platform::services().newShell()->run(
        R"(osascript -e "tell application \"System Events\" to tell dock preferences to get autohide menu bar")");
    if (run.output.empty()) {
        if (run.status != 0)
            commands::box(commands::withStatus(
                "Une erreur est intervenue lors de l'écriture du fichier com.apple.systemuiserver.plist ",
                run.status, commands::StatusForm::Appended));
        return false;
    }
    return !commands::sameWord(commands::normalised(run.output, Normalisation::TrimmedLowerCased), "true");
}

} // namespace ModuleOpen
