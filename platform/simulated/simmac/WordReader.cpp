#include "WordReader.h"

#include "platform/simulated/Utf8Text.h"

#include <algorithm>
#include <charconv>

namespace platform::simulated {
namespace {

// Whether the UTF-8 text holds a character a terminal acts on: C0, DEL or C1 (U+0080 to U+009F, which
// UTF-8 writes as 0xC2 and a byte below 0xA0).
bool holdsControlCharacter(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7F ||
            (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0))
            return true;
    }
    return false;
}

} // namespace

bool asksForHelp(const std::vector<std::string>& words) {
    return words.size() == 1 && (words[0] == "help" || words[0] == "-h" || words[0] == "--help");
}

std::string shownWord(std::string_view word) {
    if (word.empty())
        return "''";
    const bool printable = isUtf8(word) && !holdsControlCharacter(word);
    return printable ? std::string(word) : escapedBytes(word);
}

std::string alternatives(const std::vector<std::string_view>& words) {
    std::string text;
    for (std::size_t at = 0; at < words.size(); ++at) {
        if (at > 0)
            text += at + 1 == words.size() ? " or " : ", ";
        text += words[at];
    }
    return text;
}

std::string rangeText(int lowest, int highest) {
    return "between " + std::to_string(lowest) + " and " + std::to_string(highest);
}

std::optional<int> numberIn(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        value < lowest || value > highest)
        return std::nullopt;
    return value;
}

WordReader::WordReader(std::string after, const std::vector<std::string>& words)
    : after_(std::move(after))
    , words_(words) {}

const std::string& WordReader::take(const std::string& expected) {
    if (atEnd())
        throw WrongUse("missing after " + shownWord(after_) + ": " + expected);
    after_ = words_[next_];
    return words_[next_++];
}

std::size_t WordReader::oneOf(std::initializer_list<std::string_view> accepted) {
    return oneOf(std::vector<std::string_view>(accepted));
}

std::size_t WordReader::oneOf(const std::vector<std::string_view>& accepted) {
    const std::string expected = alternatives(accepted);
    const std::string& given = take(expected);
    const auto found = std::find(accepted.begin(), accepted.end(), given);
    if (found == accepted.end())
        throw WrongUse(shownWord(given) + ": " + expected);
    return static_cast<std::size_t>(found - accepted.begin());
}

int WordReader::number(int lowest, int highest) {
    const std::string expected = rangeText(lowest, highest);
    const std::string& given = take(expected);
    const std::optional<int> value = numberIn(given, lowest, highest);
    if (!value)
        throw WrongUse(shownWord(given) + ": " + expected);
    return *value;
}

std::string WordReader::word(const std::string& expected, bool (*valid)(std::string_view)) {
    const std::string& given = take(expected);
    if (!valid(given))
        throw WrongUse(shownWord(given) + ": " + expected);
    return given;
}

std::vector<std::string> WordReader::rest(const std::string& expected) {
    take(expected);
    std::vector<std::string> left(words_.begin() + static_cast<std::ptrdiff_t>(next_ - 1), words_.end());
    next_ = words_.size();
    return left;
}

void WordReader::end() const {
    if (!atEnd())
        throw WrongUse(shownWord(words_[next_]) + ": nothing more is taken after " + shownWord(after_));
}

} // namespace platform::simulated
