#include "SystemScripts.h"

#include "Disks.h"
#include "PreferenceStore.h"
#include "StateStore.h"
#include "platform/RuntimeError.h"

#include <algorithm>

namespace platform::simulated {
namespace {

using Values = std::vector<ScriptValue>;
using Result = std::optional<std::string>;

// errAEEventFailed: what an Apple event answers when its handler fails for a reason of its own.
constexpr std::int64_t eventFailedNumber = -10000;
// errAENoSuchObject.
constexpr std::int64_t noSuchObjectNumber = -1728;

struct PreferenceKey {
    const char* domain;
    const char* key;
    PreferenceScope scope;
};

constexpr PreferenceKey menuBarAutohide{"NSGlobalDomain", "_HIHideMenuBar", PreferenceScope::AnyHost};
constexpr PreferenceKey dockAutohide{"com.apple.dock", "autohide", PreferenceScope::AnyHost};
constexpr PreferenceKey dockEdge{"com.apple.dock", "orientation", PreferenceScope::AnyHost};
constexpr PreferenceKey interfaceStyle{"NSGlobalDomain", "AppleInterfaceStyle", PreferenceScope::AnyHost};
constexpr PreferenceKey screenSaverDelay{"com.apple.screensaver", "idleTime", PreferenceScope::CurrentHost};

// What the Dock and the screen saver do while their key is absent.
constexpr const char* defaultDockEdge = "bottom";
constexpr std::int64_t defaultScreenSaverDelay = 1200;

std::optional<Plist> read(const Layout& layout, const PreferenceKey& key) {
    return PreferenceStore(layout).read(key.domain, key.key, key.scope);
}

void write(const Layout& layout, const PreferenceKey& key, const Plist& value) {
    PreferenceStore(layout).write(key.domain, key.key, value, key.scope);
}

std::string word(bool value) {
    return value ? "true" : "false";
}

// A flag as the system reads it: a Boolean, a number other than 0, or the text of a true word.
bool flagValue(const std::optional<Plist>& value) {
    if (!value)
        return false;
    switch (value->kind()) {
    case Plist::Kind::Boolean:
        return value->toBool();
    case Plist::Kind::Integer:
        return value->toInteger() != 0;
    case Plist::Kind::Real:
        return value->toReal() != 0.0;
    case Plist::Kind::String: {
        const std::string text = value->toString();
        return text == "1" || text == "true" || text == "YES" || text == "yes";
    }
    default:
        return false;
    }
}

template <const PreferenceKey& Key>
Result getFlag(const Layout& layout, const Values&) {
    return word(flagValue(read(layout, Key)));
}

template <const PreferenceKey& Key>
Result setFlag(const Layout& layout, const Values& values) {
    write(layout, Key, Plist::boolean(std::get<bool>(values.at(0))));
    return std::nullopt;
}

Result getDockEdge(const Layout& layout, const Values&) {
    const std::optional<Plist> value = read(layout, dockEdge);
    if (!value || value->kind() != Plist::Kind::String)
        return defaultDockEdge;
    // The Dock stays at the bottom for an edge it does not know.
    const std::string edge = value->toString();
    return edge == "left" || edge == "right" ? edge : defaultDockEdge;
}

Result setDockEdge(const Layout& layout, const Values& values) {
    write(layout, dockEdge, Plist::string(std::get<std::string>(values.at(0))));
    return std::nullopt;
}

// Dark is "Dark" in AppleInterfaceStyle; light is the key's absence.
Result setDarkMode(const Layout& layout, const Values& values) {
    if (std::get<bool>(values.at(0)))
        write(layout, interfaceStyle, Plist::string("Dark"));
    else
        PreferenceStore(layout).remove(interfaceStyle.domain, interfaceStyle.key, interfaceStyle.scope);
    return std::nullopt;
}

Result getScreenSaverDelay(const Layout& layout, const Values&) {
    const std::optional<Plist> value = read(layout, screenSaverDelay);
    if (value && value->kind() == Plist::Kind::Integer)
        return std::to_string(value->toInteger());
    if (value && value->kind() == Plist::Kind::Real)
        return std::to_string(static_cast<std::int64_t>(value->toReal()));
    return std::to_string(defaultScreenSaverDelay);
}

Result setScreenSaverDelay(const Layout& layout, const Values& values) {
    write(layout, screenSaverDelay, Plist::integer(std::get<std::int64_t>(values.at(0))));
    return std::nullopt;
}

Result getOutputMuted(const Layout& layout, const Values&) {
    return word(StateStore(layout).load().volume.outputMuted);
}

template <bool Muted>
Result setOutputMuted(const Layout& layout, const Values&) {
    StateStore(layout).update([](State& state) { state.volume.outputMuted = Muted; });
    return std::nullopt;
}

Result getInputVolume(const Layout& layout, const Values&) {
    return std::to_string(StateStore(layout).load().volume.inputVolume);
}

// Levels beyond 100 are taken as 100, as macOS does.
Result setInputVolume(const Layout& layout, const Values& values) {
    const auto level = static_cast<int>(std::min<std::int64_t>(std::get<std::int64_t>(values.at(0)), 100));
    StateStore(layout).update([&](State& state) { state.volume.inputVolume = level; });
    return std::nullopt;
}

Result ejectEjectableDisks(const Layout& layout, const Values&) {
    ejectDisks(layout);
    return std::nullopt;
}

// activate gives a result without text; an application that is not running cannot be addressed.
Result activate(const Layout& layout, const Values& values) {
    const std::string& name = std::get<std::string>(values.at(0));
    StateStore(layout).update([&](State& state) {
        const std::vector<SimulatedProcess*> running = processesNamed(state, name);
        if (running.empty())
            throw RuntimeError("Can’t get application \"" + name + "\".", noSuchObjectNumber);
        for (SimulatedProcess* process : running)
            process->hidden = false;
    });
    return std::string();
}

constexpr ScriptForm osascriptTable[] = {
    {"output muted of (get volume settings)", getOutputMuted},
    {"input volume of (get volume settings)", getInputVolume},
    {"set volume with output muted", setOutputMuted<true>},
    {"set volume without output muted", setOutputMuted<false>},
    {"set volume input volume INTEGER", setInputVolume},
    {R"(tell application "System Events" to tell dock preferences to get autohide menu bar)",
     getFlag<menuBarAutohide>},
    {R"(tell application "System Events" to tell dock preferences to set autohide menu bar to BOOLEAN)",
     setFlag<menuBarAutohide>},
    {R"(tell application "System Events" to get the autohide of the dock preferences)",
     getFlag<dockAutohide>},
    {R"(tell application "System Events" to set the autohide of the dock preferences to BOOLEAN)",
     setFlag<dockAutohide>},
    {R"(tell application "System Events" to return screen edge of dock preferences)", getDockEdge},
    {R"(tell application "System Events" to tell dock preferences to set properties to {screen edge:EDGE})",
     setDockEdge},
    {R"(tell application "System Events" to tell appearance preferences to set dark mode to BOOLEAN)",
     setDarkMode},
    {R"(tell application "System Events" to tell screen saver preferences to get delay interval)",
     getScreenSaverDelay},
    {R"(tell application "System Events" to tell screen saver preferences to set delay interval to INTEGER)",
     setScreenSaverDelay},
    {R"(tell application "Finder" to eject (every disk whose ejectable is true))", ejectEjectableDisks},
};

constexpr ScriptForm inProcessTable[] = {
    {"tell application TEXT to activate", activate},
};

} // namespace

std::span<const ScriptForm> osascriptForms() {
    return osascriptTable;
}

std::span<const ScriptForm> inProcessForms() {
    return inProcessTable;
}

ScriptOutcome runScript(const Layout& layout, std::string_view source, std::span<const ScriptForm> forms) {
    std::vector<std::string_view> statements;
    for (const ScriptForm& form : forms)
        statements.push_back(form.statement);
    const auto read = readScript(source, statements);
    if (const auto* error = std::get_if<ScriptError>(&read))
        return *error;
    const UnderstoodScript& understood = std::get<UnderstoodScript>(read);
    try {
        return forms[understood.statement].action(layout, understood.values);
    } catch (const RuntimeError& error) {
        const std::int64_t number = error.number() < 0 ? error.number() : eventFailedNumber;
        return ScriptError{ScriptError::Kind::Execution, 0, characterCount(source), error.what(), number};
    }
}

} // namespace platform::simulated
