#include "commands/CommandRules.h"
#include "commands/ModuleAction.h"
#include "commands/Report.h"
#include "platform/RuntimeError.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ModuleAction {
namespace {

using commands::Normalisation;
using commands::StatusForm;

// One change of a level: its line, the text a failure is reported with, and the result a failure
// leaves.
struct LevelChange {
    std::string_view line;
    std::string_view failureText;
    bool resultWhenFailed;
};

// A setting read as a whole number and set to one of two levels. The read's failure and the
// change's are reported on the setting's own channel, with the status in its own form.
struct LevelSetting {
    std::string_view readLine;
    void (*report)(const std::string&);
    StatusForm form;
    std::string_view readErrorText;
    bool (*isOn)(std::int64_t level);
    LevelChange turnOff; // a success answers True
    LevelChange turnOn;  // a success answers False
};

// A failed change leaves the microphone as it was, and the result says so. The level restored is
// always 50, whatever it was before muting.
constexpr LevelSetting microphone{
    .readLine = "osascript -e 'input volume of (get volume settings)'",
    .report = commands::log,
    .form = StatusForm::ExitCodeInParentheses,
    .readErrorText = "Erreur : impossible de lire l'état du micro",
    .isOn = [](std::int64_t level) { return level != 0; },
    .turnOff = {"osascript -e 'set volume input volume 0'", "Impossible de couper le micro", false},
    .turnOn = {"osascript -e 'set volume input volume 50'", "Impossible de réactiver le micro", true},
};

// Both failed changes answer False: the box has told the user, and the next click reads the delay
// again.
constexpr LevelSetting screenSaverDelay{
    .readLine =
        "/usr/bin/osascript -e 'tell application \"System Events\" to tell screen saver preferences to "
        "get delay interval'",
    .report = commands::box,
    .form = StatusForm::Appended,
    .readErrorText = "Erreur lors de l'accès au fichier com.apple.screensaver.plist ",
    .isOn = [](std::int64_t delay) { return delay > 0; },
    .turnOff = {"/usr/bin/osascript -e 'tell application \"System Events\" to tell screen saver preferences "
                "to set delay interval to 0'",
                "Erreur lors de l'accès au fichier com.apple.screensaver.plist Erreur : ", false},
    .turnOn = {"/usr/bin/osascript -e 'tell application \"System Events\" to tell screen saver preferences "
               "to set delay interval to 300'",
               "Erreur lors de l'accès au fichier com.apple.screensaver.plist ", false},
};

constexpr std::string_view setDarkModeOn = "osascript -e 'tell application \"System Events\" to tell "
                                           "appearance preferences to set dark mode to true'";
constexpr std::string_view setDarkModeOff = "osascript -e 'tell application \"System Events\" to tell "
                                            "appearance preferences to set dark mode to false'";

std::int64_t integerFrom(const std::string& output) {
    return commands::truncatedToInt64(commands::numberFrom(commands::trimmed(output)));
}

// Turns the setting off when the level read says it is on, and on otherwise.
bool toggle(const LevelSetting& setting) {
    const auto shell = platform::services().newShell();
    const auto read = shell->run(std::string(setting.readLine));
    if (read.status != 0) {
        setting.report(commands::withStatus(setting.readErrorText, read.status, setting.form));
        return false;
    }
    const bool turningOff = setting.isOn(integerFrom(read.output));
    const LevelChange& change = turningOff ? setting.turnOff : setting.turnOn;
    const auto run = shell->run(std::string(change.line));
    if (run.status == 0)
        return turningOff;
    setting.report(commands::withStatus(change.failureText, run.status, setting.form));
    return change.resultWhenFailed;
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
    return toggle(microphone);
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
    return toggle(screenSaverDelay);
}

void ShowScreenSaverCMD() {
    const auto shell = platform::services().newShell();
    const auto start = shell->run("open -a /System/Library/CoreServices/ScreenSaverEngine.app");
    if (start.status != 0)
        commands::box(commands::withStatus(
            "Impossible d'activer l'économiseur d'écran ! Erreur :  ", start.status, StatusForm::Appended));
}

} // namespace ModuleAction
