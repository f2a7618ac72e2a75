#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The rules every command and probe shares for reading what a command line printed and for
// reporting its exit status.
namespace commands {

// Removes spaces, tabs, line ends, vertical tabs and form feeds at both ends.
std::string trimmed(std::string_view text);

// Lower-cases every upper-case letter of the UTF-8 text, accented ones included; bytes that are
// not UTF-8 stay as they are.
std::string lowerCased(std::string_view text);

// How an operation looks at the output before comparing it with fixed words.
enum class Normalisation { Untrimmed, Trimmed, TrimmedLowerCased };

std::string normalised(std::string_view output, Normalisation how);

// The one equality rule: the same characters in the same order, letter case included.
inline bool sameWord(std::string_view text, std::string_view word) {
    return text == word;
}

// "true", "yes", "1" / "false", "no", "0".
bool isTrueWord(std::string_view text);
bool isFalseWord(std::string_view text);

// The number parser: the decimal number that the text starts with ("12abc" gives 12), 0 when it
// starts with none. Infinity and NaN come back as they are; truncatedToInt64 defines them.
double numberFrom(std::string_view text);

// Truncation toward zero to a 64-bit integer: NaN gives 0, values beyond the range give its ends.
std::int64_t truncatedToInt64(double value);

// The value of a text that is a decimal number as a whole, or none.
std::optional<double> numericText(std::string_view text);

// Where a preference read with `defaults read` leaves an operation.
enum class KeyRead { Present, Absent, Failed };

// Status 0: the key exists; 1: it does not; anything else is an error.
KeyRead keyRead(std::int64_t status);

// The four ways an exit status is appended to a message.
enum class StatusForm {
    Appended,              // text + status
    ExitCodeInParentheses, // text + " (ExitCode=" + status + ")"
    ExitCodeAtEnd,         // text + "ExitCode=" + status
    InParentheses,         // text + " (" + status + ")"
};

std::string withStatus(std::string_view text, std::int64_t status, StatusForm form);

} // namespace commands
