// How command output is normalised before it meets the fixed words.
#include "Require.h"
#include "commands/CommandRules.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using commands::Normalisation;
using fuzz::require;

constexpr std::string_view whiteSpace = " \t\n\r\v\f";

bool isAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

bool isAsciiLetter(char c) {
    return isAsciiUpper(c) || (c >= 'a' && c <= 'z');
}

// The ASCII bytes that are not letters, in order: case mapping must leave exactly these.
std::string asciiNonLetters(std::string_view text) {
    std::string kept;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x80 && !isAsciiLetter(c))
            kept += c;
    return kept;
}

void checkTrimmed(std::string_view text) {
    const std::string trimmed = commands::trimmed(text);
    require(commands::trimmed(trimmed) == trimmed, "trimming twice trims nothing more");
    require(text.find(trimmed) != std::string_view::npos, "trimming only removes");
    require(trimmed.empty() || (whiteSpace.find(trimmed.front()) == std::string_view::npos &&
                                whiteSpace.find(trimmed.back()) == std::string_view::npos),
            "no white space is left at either end");
    require(!trimmed.empty() || text.find_first_not_of(whiteSpace) == std::string_view::npos,
            "only white space trims to nothing");
}

void checkLowerCased(std::string_view text) {
    const std::string lowered = commands::lowerCased(text);
    require(std::none_of(lowered.begin(), lowered.end(), isAsciiUpper), "no upper-case ASCII letter is left");
    require(asciiNonLetters(lowered) == asciiNonLetters(text),
            "white space, digits and signs stay as they are");
    require(commands::lowerCased(lowered) == lowered, "lower-casing twice changes nothing more");
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        require(lowered.size() == text.size(), "ASCII text keeps its length");
}

void checkNormalised(std::string_view text) {
    require(commands::normalised(text, Normalisation::Untrimmed) == text, "untrimmed output is left alone");
    require(commands::normalised(text, Normalisation::Trimmed) == commands::trimmed(text),
            "trimmed output is the trimmed text");
    const std::string both = commands::normalised(text, Normalisation::TrimmedLowerCased);
    require(both == commands::lowerCased(commands::trimmed(text)), "lower-cased output is trimmed first");
    require(commands::trimmed(both) == both, "lower-casing leaves nothing to trim");
}

void checkWords(std::string_view text) {
    const bool isTrue = commands::isTrueWord(text);
    const bool isFalse = commands::isFalseWord(text);
    require(!(isTrue && isFalse), "no text is both a true and a false word");
    // The words are what normalised output looks like, so an output can match them.
    if (isTrue || isFalse)
        require(commands::normalised(text, Normalisation::TrimmedLowerCased) == text,
                "the words are normalised text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkTrimmed(text);
    checkLowerCased(text);
    checkNormalised(text);
    checkWords(text);
    checkWords(commands::normalised(text, Normalisation::TrimmedLowerCased));
    return 0;
}
