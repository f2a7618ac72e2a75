#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::simulated {

// An AppleScript error as osascript and NSAppleScript report it: the characters it concerns
// (start inclusive, end exclusive, counted in characters), its text and its number.
struct ScriptError {
    enum class Kind { Syntax, Execution };
    Kind kind = Kind::Syntax;
    std::size_t start = 0;
    std::size_t end = 0;
    std::string message;
    std::int64_t number = 0;
    bool operator==(const ScriptError&) const = default;
};

// osascript's line for an error: "0:12: syntax error: Expected … (-2741)".
std::string osascriptErrorLine(const ScriptError& error);

// The number of characters (not bytes) in UTF-8 text: what error ranges count.
std::size_t characterCount(std::string_view text);

// A value the script supplies where a statement has a slot: true/false, an integer, a Dock edge
// ("bottom", "left", "right") or the decoded body of a string.
using ScriptValue = std::variant<bool, std::int64_t, std::string>;

// A source matched to one statement of a table.
struct UnderstoodScript {
    std::size_t statement = 0;       // index into the table
    std::vector<ScriptValue> values; // one per slot, in order
    bool operator==(const UnderstoodScript&) const = default;
};

// Reads the source as one of the statements, each written as AppleScript in which the upper-case
// words BOOLEAN, INTEGER, EDGE and TEXT stand for a value of the script. Words compare without
// regard to letter case, as AppleScript's terms do; string bodies compare exactly, after their
// escapes (\" \\ \n \r \t) are decoded. Anything else is the syntax error AppleScript's compiler
// would give. Throws RuntimeError for a statement of the table that is no AppleScript itself.
std::variant<UnderstoodScript, ScriptError> readScript(std::string_view source,
                                                       std::span<const std::string_view> statements);

} // namespace platform::simulated
