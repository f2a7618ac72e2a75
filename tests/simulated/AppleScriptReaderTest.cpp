/*
 * Checks the simulated AppleScript reader against a fixed list of five statement patterns, whose
 * capitalized words (BOOLEAN, INTEGER, EDGE, TEXT) mark where a script supplies values. An
 * accepted script comes back as the index of the pattern it matched plus the values decoded from
 * it. Anything else comes back as a syntax ScriptError, and the tests spell out its exact
 * character range and message. One test formats errors into osascript's one-line form, and another
 * requires a RuntimeError when a pattern itself cannot be read as AppleScript.
 */
#include "platform/simulated/AppleScriptReader.h"

#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

namespace {

using platform::simulated::ScriptError;
using platform::simulated::ScriptValue;
using platform::simulated::UnderstoodScript;

// The index in UnderstoodScript is a position in this array, so the case table below names
// statements 0 to 4 by their order here.
const std::string_view statements[] = {
    R"(tell application "System Events" to tell dock preferences to set autohide menu bar to BOOLEAN)",
    "set volume input volume INTEGER",
    R"(tell application "System Events" to tell dock preferences to set properties to {screen edge:EDGE})",
    "tell application TEXT to activate",
    "output muted of (get volume settings)",
};

// Every test reads against the same patterns, so this wrapper only fixes the statement list passed
// to readScript.
std::variant<UnderstoodScript, ScriptError> read(std::string_view source) {
    return platform::simulated::readScript(source, statements);
}

// One accepted script: its text, the index of the pattern it matched, and the values taken from
// the placeholders in order; statement 4 has no placeholder, so its list is empty.
struct Understood {
    const char* source;
    std::size_t statement;
    std::vector<ScriptValue> values;
};

TEST(AppleScriptReader, UnderstandsItsStatementsAsAppleScriptWouldRead) {
    // Integers come back as std::int64_t, edges in lower case ("Left" gives "left"), and
    // application names as decoded strings, so each expected value is written as the exact
    // ScriptValue alternative.
    const Understood cases[] = {
        {R"(tell application "System Events" to tell dock preferences to set autohide menu bar to true)",
         0,
         {true}},
        // Terms ignore letter case; blanks and line ends only separate tokens.
        {"TELL Application \"System Events\"\n\tto tell Dock Preferences to set autohide menu bar to FALSE",
         0,
         {false}},
        {"set volume input volume 50", 1, {std::int64_t{50}}},
        {"set volume input volume 0", 1, {std::int64_t{0}}},
        {R"(tell application "System Events" to tell dock preferences to set properties to {screen edge : Left})",
         2,
         {std::string("left")}},
        {"output muted of(get volume settings)", 4, {}},
        {R"(tell application "Safari" to activate)", 3, {std::string("Safari")}},
        // A name is decoded: escaped quotes and backslashes are the name's own characters.
        {R"(tell application "Say \"Hi\" \\ Co" to activate)", 3, {std::string(R"(Say "Hi" \ Co)")}},
        {R"(tell application "a\tb\nc\\" to activate)", 3, {std::string("a\tb\nc\\")}},
        {R"(tell application "Café ☕" to activate)", 3, {std::string("Café ☕")}},
        // Bytes after an escape are the name's own, even ones that are no UTF-8.
        {"tell application \"\\\"\xab\\\\\x80\" to activate", 3, {std::string("\"\xab\\\x80")}},
    };
    for (const Understood& each : cases) {
        const auto result = read(each.source);
        // ASSERT leaves the test at the first refused script, since std::get on the other
        // alternative would throw.
        ASSERT_TRUE(std::holds_alternative<UnderstoodScript>(result)) << each.source;
        EXPECT_EQ(std::get<UnderstoodScript>(result), (UnderstoodScript{each.statement, each.values}))
            << each.source;
    }
}

// A refused script paired with the whole error expected, compared field by field through
// operator==.
struct Refused {
    std::string_view source;
    ScriptError error;
};

// Builds the error every refused case expects; -2741 is the number osascript prints in parentheses
// after it, as the printing test shows.
ScriptError syntax(std::size_t start, std::size_t end, const char* message) {
    return {ScriptError::Kind::Syntax, start, end, message, -2741};
}

TEST(AppleScriptReader, RefusesEverythingElseWithTheCompilersError) {
    // Ranges are half-open character offsets. In "set volume input volume -5" the prefix is 24
    // characters, so the minus sign spans 24 to 25, and the twenty-digit number, larger than any
    // std::int64_t, spans 24 to 44. In the "Café" case the é counts once, which puts "now" at 36
    // to 39 rather than the 37 to 40 that byte counting would give. The last case passes its
    // length, 27, explicitly so the NUL at offset 10 stays inside the view.
    const Refused cases[] = {
        {"do shell script \"rm -rf /\"", syntax(0, 2, "Expected expression but found identifier.")},
        {"set volume input volume", syntax(23, 23, "Expected expression but found end of script.")},
        {"set volume input volume -5", syntax(24, 25, "Expected expression but found unknown token.")},
        {"set volume input volume 50 please",
         syntax(27, 33, "Expected end of line, etc. but found identifier.")},
        {"set volume input volume 99999999999999999999",
         syntax(24, 44, "Expected expression but found number.")},
        {R"(tell application "System Events" to tell dock preferences to set properties to {screen edge:top})",
         syntax(92, 95, "Expected expression but found identifier.")},
        // The application's name compares exactly.
        {R"(tell application "system events" to tell dock preferences to set autohide menu bar to true)",
         syntax(36, 40, "Expected expression but found identifier.")},
        {R"(tell application "Say \"Hi to activate)",
         syntax(17, 38, "Expected “\"” but found end of script.")},
        {R"(tell application "a\qb" to activate)", syntax(19, 21, "Expected “\"” but found unknown token.")},
        // Ranges count characters, not bytes.
        {R"(tell application "Café" to activate now)",
         syntax(36, 39, "Expected end of line, etc. but found identifier.")},
        {"", syntax(0, 0, "Expected expression but found end of script.")},
        {std::string_view("set volume\0 input volume 0", 27),
         syntax(10, 11, "Expected expression but found unknown token.")},
    };
    for (const Refused& each : cases) {
        const auto result = read(each.source);
        ASSERT_TRUE(std::holds_alternative<ScriptError>(result)) << each.source;
        EXPECT_EQ(std::get<ScriptError>(result), each.error) << each.source;
    }
}

TEST(AppleScriptReader, PrintsErrorsAsOsascriptDoes) {
    // The printed form is start:end, then the kind spelled "syntax" or "execution", then the
    // message and the number in parentheses.
    EXPECT_EQ(
        platform::simulated::osascriptErrorLine(syntax(3, 7, "Expected expression but found identifier.")),
        "3:7: syntax error: Expected expression but found identifier. (-2741)");
    EXPECT_EQ(platform::simulated::osascriptErrorLine(
                  {ScriptError::Kind::Execution, 0, 36, "Can’t get application \"Nope\".", -1728}),
              "0:36: execution error: Can’t get application \"Nope\". (-1728)");
}

TEST(AppleScriptReader, RejectsAStatementThatIsNoAppleScript) {
    const std::string_view broken[] = {"tell application \"unterminated"};
    // Whatever the script, readScript must throw, because one statement in its list has an
    // unterminated quote and cannot itself be read.
    EXPECT_THROW(platform::simulated::readScript("x", broken), platform::RuntimeError);
}

} // namespace
