#include "commands/CommandRules.h"
#include "commands/ModuleAction.h"
#include "commands/Report.h"
#include "commands/UserLibrary.h"
#include "platform/RuntimeError.h"

#include <string>
#include <string_view>

namespace ModuleAction {
namespace {

using commands::Normalisation;
using commands::StatusForm;

// What a Finder preference toggle does with the value it read.
enum class Change { Delete, Write, None };

// One Finder preference toggle. The three look alike but treat the value they read differently,
// and each keeps its own result when it changes nothing.
struct FinderPreference {
    std::string_view readLine;
    Normalisation how;
    Change (*changeFor)(const std::string& value); // value normalised and not empty
    std::string_view deleteLine;                   // shows the default again, then restarts Finder
    std::string_view writeLine;                    // writes the key, then restarts Finder
    std::string_view readErrorText;
    StatusForm readErrorForm;
    bool resultWhenUnchanged; // after an empty value, an unrecognised one or a read error
};

constexpr std::string_view noValueText = "Lecture impossible : valeur de clé inexistante !";

// Writing or deleting the key returns the state aimed at: its status is not read, and Finder only
// restarts (after &&) when the change went through.
bool toggle(const FinderPreference& preference) {
    const auto shell = platform::services().newShell();
    const auto read = shell->run(std::string(preference.readLine));
    switch (commands::keyRead(read.status)) {
    case commands::KeyRead::Present: {
        const std::string value = commands::normalised(read.output, preference.how);
        if (commands::sameWord(value, "")) {
            commands::box(std::string(noValueText));
            return preference.resultWhenUnchanged;
        }
        switch (preference.changeFor(value)) {
        case Change::Delete:
            shell->run(std::string(preference.deleteLine));
            return false;
        case Change::Write:
            shell->run(std::string(preference.writeLine));
            return true;
        case Change::None:
            return preference.resultWhenUnchanged;
        }
        return preference.resultWhenUnchanged;
    }
    case commands::KeyRead::Absent:
        shell->run(std::string(preference.writeLine));
        return true;
    case commands::KeyRead::Failed:
        commands::box(commands::withStatus(preference.readErrorText, read.status, preference.readErrorForm));
        return preference.resultWhenUnchanged;
    }
    return preference.resultWhenUnchanged;
}

// Any value of CreateDesktop, even one that shows the icons, means they were hidden by us.
constexpr FinderPreference desktopIcons{
    "/usr/bin/defaults read com.apple.finder CreateDesktop",
    Normalisation::Untrimmed,
    [](const std::string&) { return Change::Delete; },
    "/usr/bin/defaults delete com.apple.finder CreateDesktop && killall Finder",
    "/usr/bin/defaults write com.apple.finder CreateDesktop -bool FALSE && killall Finder",
    "Erreur lors de l'accès à la clé CreateDesktop du fichier com.apple.finder.plist ",
    StatusForm::Appended,
    false,
};

// A value that is no Boolean word is left alone.
constexpr FinderPreference hiddenFiles{
    "/usr/bin/defaults read com.apple.Finder AppleShowAllFiles",
    Normalisation::Trimmed,
    [](const std::string& value) {
        if (commands::isTrueWord(value))
            return Change::Delete;
        return commands::isFalseWord(value) ? Change::Write : Change::None;
    },
    "/usr/bin/defaults delete com.apple.finder AppleShowAllFiles && killall Finder",
    "/usr/bin/defaults write com.apple.finder AppleShowAllFiles -bool true && killall Finder",
    "Erreur lors de l'accès à la clé 'AppleShowAllFiles' du fichier com.apple.finder.plist ",
    StatusForm::Appended,
    false,
};

// Anything but a true word counts as extensions hidden.
constexpr FinderPreference fileExtensions{
    "/usr/bin/defaults read NSGlobalDomain AppleShowAllExtensions",
    Normalisation::TrimmedLowerCased,
    [](const std::string& value) { return commands::isTrueWord(value) ? Change::Delete : Change::Write; },
    "/usr/bin/defaults delete NSGlobalDomain AppleShowAllExtensions && killall Finder",
    "/usr/bin/defaults write NSGlobalDomain AppleShowAllExtensions -bool true && killall Finder",
    "Erreur lors de l'accès à la clé 'AppleShowAllExtensions' : ",
    StatusForm::ExitCodeAtEnd,
    true,
};

} // namespace

bool HiddenDesktop() {
    return toggle(desktopIcons);
}

bool ShowHiddenFilesCMD() {
    return toggle(hiddenFiles);
}

bool ShowExtensionFilenameCMD() {
    return toggle(fileExtensions);
}

bool ShowLibraryCMD() {
    try {
        auto& files = platform::services().files();
        const auto library =
            commands::userLibrary(files, "Le dossier Bibliothèque de l'utilisateur est introuvable !");
        if (!library)
            return false;
        files.setVisible(*library, !files.isVisible(*library));
        return files.isVisible(*library);
    } catch (const platform::RuntimeError& error) {
        commands::box(std::string("Erreur lors de l'accès au dossier Bibliothèque : ") + error.what());
        return false;
    }
}

} // namespace ModuleAction
