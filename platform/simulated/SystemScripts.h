#pragma once

#include "AppleScriptReader.h"
#include "Layout.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::simulated {

// What a script gives: its result as text (none when it gives no result), or its error.
using ScriptOutcome = std::variant<std::optional<std::string>, ScriptError>;

// One statement the simulated Mac understands and what it does there. The action throws
// RuntimeError for an execution error; a negative number is taken as the AppleScript error number.
struct ScriptForm {
    std::string_view statement; // as AppleScriptReader reads statements
    std::optional<std::string> (*action)(const Layout& layout, const std::vector<ScriptValue>& values);
};

// What osascript understands: the volume settings, System Events' dock, appearance and screen-saver
// preferences, and Finder's eject. Each setting lives where macOS keeps it, so `defaults` and
// CFPreferences see the change; System Events applies it without restarting anything.
std::span<const ScriptForm> osascriptForms();

// What NSAppleScript understands in the program's process: activating a running application.
std::span<const ScriptForm> inProcessForms();

// Reads the source as one of the forms and runs it on this simulated Mac.
ScriptOutcome runScript(const Layout& layout, std::string_view source, std::span<const ScriptForm> forms);

} // namespace platform::simulated
