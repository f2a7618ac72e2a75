#include "commands/CommandRules.h"
#include "commands/ModuleAction.h"
#include "commands/Report.h"
#include "platform/RuntimeError.h"

#include <string>
#include <string_view>

namespace ModuleAction {
namespace {

using commands::Normalisation;
using commands::StatusForm;

// One change of a level, with the result it leaves when it succeeds and when it fails.
struct LevelChange {
    std::string_view line;
    bool resultWhenDone;
    void (*report)(const std::string&);
    std::string_view failureText;
    StatusForm failureForm;
    bool resultWhenFailed;
};

bool apply(platform::Shell& shell, const LevelChange& change) {
    const auto run = shell.run(std::string(change.line));
    if (run.status == 0)
        return change.resultWhenDone;
    change.report(commands::withStatus(change.failureText, run.status, change.failureForm));
    return change.resultWhenFailed;
}

// A failed change leaves the microphone as it was, and the result says so.
constexpr LevelChange muteMicrophone{
    .line = "osascript -e 'set volume input volume 0'",
    .resultWhenDone = true,
    .report = commands::log,
    .failureText = "Impossible de couper le micro",
    .failureForm = StatusForm::ExitCodeInParentheses,
    .resultWhenFailed = false,
};
// The level restored is always 50, whatever it was before muting.
constexpr LevelChange restoreMicrophone{
    .line = "osascript -e 'set volume input volume 50'",
    .resultWhenDone = false,
    .report = commands::log,
    .failureText = "Impossible de réactiver le micro",
    .failureForm = StatusForm::ExitCodeInParentheses,
    .resultWhenFailed = true,
};

// Both failures answer False: the box has told the user, and the next click reads the delay again.
constexpr LevelChange disableScreenSaver{
    .line = "/usr/bin/osascript -e 'tell application \"System Events\" to tell screen saver preferences to "
            "set delay interval to 0'",
    .resultWhenDone = true,
    .report = commands::box,
    .failureText = "Erreur lors de l'accès au fichier com.apple.screensaver.plist Erreur : ",
    .failureForm = StatusForm::Appended,
    .resultWhenFailed = false,
};
constexpr LevelChange enableScreenSaver{
    .line = "/usr/bin/osascript -e 'tell application \"System Events\" to tell screen saver preferences to "
            "set delay interval to 300'",
    .resultWhenDone = false,
    .report = commands::box,
    .failureText = "Erreur lors de l'accès au fichier com.apple.screensaver.plist ",
    .failureForm = StatusForm::Appended,
    .resultWhenFailed = false,
};

constexpr std::string_view setDarkModeOn = "osascript -e 'tell application \"System Events\" to tell "
                                           "appearance preferences to set dark mode to true'";
constexpr std::string_view setDarkModeOff = "osascript -e 'tell application \"System Events\" to tell "
                                            "appearance preferences to set dark mode to false'";

std::int64_t integerFrom(const std::string& output) {
    return commands::truncatedToInt64(commands::numberFrom(commands::trimmed(output)));
}

} // namespace

// Silent on every path: a failed change answers the state the sound output keeps.
bool MuteSoundCMD() {
    try {
        const auto shell = platform::services().newShell();
        const auto read = shell->run("osascript -e 'output muted of (get volume settings)'");
        if (read.status != 0)
            return false;
        if (commands::sameWord(commands::normalised(read.output, Normalisation::TrimmedLowerCased), "true"))
            return shell->run("osascript -e 'set volume without output muted'").status != 0;
        return shell->run("osascript -e 'set volume with output muted'").status == 0;
    } catch (const platform::RuntimeError&) {
        return false;
    }
}

bool MuteMicrophoneCMD() {
    const auto shell = platform::services().newShell();
    const auto read = shell->run("osascript -e 'input volume of (get volume settings)'");
    if (read.status != 0) {
        commands::log(commands::withStatus("Erreur : impossible de lire l'état du micro", read.status,
                                           StatusForm::ExitCodeInParentheses));
        return false;
    }
    return apply(*shell, integerFrom(read.output) != 0 ? muteMicrophone : restoreMicrophone);
}

// The status of the System Events change is not read: the result is the appearance aimed at.
bool DarkModeCMD() {
    const auto shell = platform::services().newShell();
    const auto read = shell->run("/usr/bin/defaults read -g AppleInterfaceStyle");
    switch (commands::keyRead(read.status)) {
    case commands::KeyRead::Present: {
        const std::string style = commands::trimmed(read.output);
        if (commands::sameWord(style, "Dark")) {
            shell->run(std::string(setDarkModeOff));
            return false;
        }
        if (commands::sameWord(style, "Light")) {
            shell->run(std::string(setDarkModeOn));
            return true;
        }
        commands::log("Valeur inattendue pour AppleInterfaceStyle : " + style);
        return false;
    }
    case commands::KeyRead::Absent: // no key is the light appearance
        shell->run(std::string(setDarkModeOn));
        return true;
    case commands::KeyRead::Failed:
        commands::log(commands::withStatus("Erreur lors de la lecture du thème", read.status,
                                           StatusForm::ExitCodeInParentheses));
        return false;
    }
    return false;
}

bool DisableScreenSaverCMD() {
    const auto shell = platform::services().newShell();
    const auto read =
        shell->run("/usr/bin/osascript -e 'tell application \"System Events\" to tell screen saver "
                   "preferences to get delay interval'");
    if (read.status != 0) {
        commands::box(commands::withStatus("Erreur lors de l'accès au fichier com.apple.screensaver.plist ",
                                           read.status, StatusForm::Appended));
        return false;
    }
    return apply(*shell, integerFrom(read.output) > 0 ? disableScreenSaver : enableScreenSaver);
}

void ShowScreenSaverCMD() {
    const auto shell = platform::services().newShell();
    const auto start = shell->run("open -a /System/Library/CoreServices/ScreenSaverEngine.app");
    if (start.status != 0)
        commands::box(commands::withStatus(
            "Impossible d'activer l'économiseur d'écran ! Erreur :  ", start.status, StatusForm::Appended));
}

} // namespace ModuleAction
