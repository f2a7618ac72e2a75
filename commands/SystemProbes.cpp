#include "commands/CommandRules.h"
#include "commands/ModuleOpen.h"
#include "commands/Report.h"
#include "commands/UserLibrary.h"
#include "platform/RuntimeError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// The probes that ask the file system and CFPreferences directly, without a command line.
namespace ModuleOpen {
namespace {

constexpr const char* idleTimeKey = "idleTime";

// The screen-saver delay: each place is asked only when the one before holds no value.
std::optional<platform::PreferenceValue> idleTime(platform::Preferences& preferences) {
    if (auto value = preferences.copyAppValue(idleTimeKey, "com.apple.screensaver"))
        return value;
    if (auto value = preferences.copyCurrentHostValue(idleTimeKey, "com.apple.screensaver"))
        return value;
    return preferences.copyAppValue(idleTimeKey, "com.apple.systempreferences");
}

// The delay in seconds. CFNumbers, integer or real, count as numbers, and so does a CFString that
// holds a decimal number once trimmed. A CFBoolean is not a CFNumber on macOS, so true and false
// are not delays; they and every other kind read as -1, which never means "never starts".
struct IdleSeconds {
    double operator()(std::int64_t seconds) const { return static_cast<double>(seconds); }
    double operator()(double seconds) const { return seconds; }
    double operator()(const std::string& text) const {
        return commands::numericText(commands::trimmed(text)).value_or(-1.0);
    }
    double operator()(bool) const { return -1.0; }
    double operator()(const platform::OtherPreferenceValue&) const { return -1.0; }
};

} // namespace

bool isShowLibrary() {
    try {
        auto& files = platform::services().files();
        const auto library = commands::userLibrary(files, "Bibliothèque de l'utilisateur introuvable !");
        if (!library)
            return false;
        return !files.isVisible(*library);
    } catch (const platform::RuntimeError& error) {
        commands::box(std::string("Erreur lors de l'accès à la Bibliothèque utilisateur : ") + error.what());
        return false;
    }
}

bool isDisableScreenSaver() {
    try {
        const auto value = idleTime(platform::services().preferences());
        if (!value)
            return false;
        return std::visit(IdleSeconds{}, *value) == 0.0;
    } catch (const platform::RuntimeError& error) {
        commands::log(std::string("Erreur lecture idleTime : ") + error.what());
        return false;
    }
}

} // namespace ModuleOpen
