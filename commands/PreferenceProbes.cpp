#include "commands/CommandRules.h"
#include "commands/ModuleOpen.h"
#include "commands/Report.h"
#include "platform/RuntimeError.h"

#include <string>
#include <string_view>

// The probes that read one key with `defaults read`.
namespace ModuleOpen {
namespace {

using commands::KeyRead;
using commands::Normalisation;
using commands::StatusForm;

using Channel = void (*)(const std::string& text);

// How a probe answers a `defaults read`: the value decides when the key exists, fixed answers
// otherwise; a failed read is reported with its status on the probe's own channel.
struct KeyProbe {
    std::string commandLine;
    Normalisation how;
    bool (*whenPresent)(const std::string& value);
    bool whenAbsent;
    Channel report;
    std::string_view failureText;
    StatusForm form;
    bool whenFailed;
};

bool answer(const KeyProbe& probe) {
    const auto run = platform::services().newShell()->run(probe.commandLine);
    switch (commands::keyRead(run.status)) {
    case KeyRead::Present:
        return probe.whenPresent(commands::normalised(run.output, probe.how));
    case KeyRead::Absent:
        return probe.whenAbsent;
    case KeyRead::Failed:
        break;
    }
    probe.report(commands::withStatus(probe.failureText, run.status, probe.form));
    return probe.whenFailed;
}

// Any value of the key, even one that means "shown", is read as "hidden".
bool anyValueHidesIcons(const std::string&) {
    return false;
}

// Only a false word means that Finder hides hidden files; true words, the empty value and
// anything else mean it shows them.
bool onlyFalseWord(const std::string& value) {
    return commands::isFalseWord(value);
}

bool anythingButTrueWord(const std::string& value) {
    return !commands::isTrueWord(value);
}

bool darkStyle(const std::string& value) {
    return commands::sameWord(value, "Dark");
}

} // namespace

bool isHiddenDesktop() {
    return answer({
        .commandLine = "/usr/bin/defaults read com.apple.finder CreateDesktop",
        .how = Normalisation::Untrimmed,
        .whenPresent = anyValueHidesIcons,
        .whenAbsent = true,
        .report = commands::box,
        .failureText = "Erreur lors de l'accès à la clé 'CreateDesktop' du fichier com.apple.finder.plist ",
        .form = StatusForm::Appended,
        .whenFailed = false,
    });
}

bool isShowHiddenFiles() {
    return answer({
        .commandLine = "/usr/bin/defaults read com.apple.Finder AppleShowAllFiles",
        .how = Normalisation::Trimmed,
        .whenPresent = onlyFalseWord,
        .whenAbsent = true,
        .report = commands::box,
        .failureText =
            "Erreur lors de la lecture  de la clé 'AppleShowAllFiles' du fichier com.apple.finder.plist ",
        .form = StatusForm::Appended,
        .whenFailed = false,
    });
}

bool isShowExtensionFilename() {
    return answer({
        .commandLine = "/usr/bin/defaults read NSGlobalDomain AppleShowAllExtensions",
        .how = Normalisation::TrimmedLowerCased,
        .whenPresent = anythingButTrueWord,
        .whenAbsent = true,
        .report = commands::box,
        .failureText = "Erreur lors de la lecture de la clé 'AppleShowAllExtensions' : ",
        .form = StatusForm::ExitCodeAtEnd,
        .whenFailed = true,
    });
}

bool isDarkMode() {
    return answer({
        .commandLine = "/usr/bin/defaults read -g AppleInterfaceStyle",
        .how = Normalisation::Trimmed,
        .whenPresent = darkStyle,
        .whenAbsent = false,
        .report = commands::log,
        .failureText = "Erreur lors de la lecture du thème : ",
        .form = StatusForm::ExitCodeAtEnd,
        .whenFailed = false,
    });
}

bool isShowWidgets() {
    // Stage Manager keeps its own widget setting.
    const std::string key = isStageManagerEnabled() ? "StageManagerHideWidgets" : "StandardHideWidgets";
    return answer({
        .commandLine = "/usr/bin/defaults read com.apple.WindowManager " + key,
        .how = Normalisation::TrimmedLowerCased,
        .whenPresent = anythingButTrueWord,
        .whenAbsent = true,
        .report = commands::box,
        .failureText = "Erreur lors de la lecture de l'état d'affichage des widgets : ",
        .form = StatusForm::ExitCodeAtEnd,
        .whenFailed = false,
    });
}

// Unlike the other probes it reads the value before the status, logs whatever it cannot interpret
// and never lets a run-time error through: the menu and two commands rely on its plain answer.
bool isStageManagerEnabled() {
    try {
        const auto run = platform::services().newShell()->run(
            "/usr/bin/defaults read com.apple.WindowManager GloballyEnabled");
        const std::string value = commands::normalised(run.output, Normalisation::TrimmedLowerCased);
        switch (commands::keyRead(run.status)) {
        case KeyRead::Present:
            if (commands::isTrueWord(value))
                return true;
            if (!commands::isFalseWord(value))
                commands::log("Valeur inattendue pour Stage Manager : " + value);
            return false;
        case KeyRead::Absent:
            return false;
        case KeyRead::Failed:
            commands::log(commands::withStatus("Erreur shell : ", run.status, StatusForm::Appended));
            return false;
        }
    } catch (const platform::RuntimeError& error) {
        commands::log(std::string("Erreur lors de la lecture de Stage Manager : ") + error.what());
    }
    return false;
}

} // namespace ModuleOpen
