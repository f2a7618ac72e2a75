#include "CommandRules.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace commands {
namespace {

constexpr std::string_view whiteSpace = " \t\n\r\v\f";

// The number parser must not follow the user's locale: "0.5" reads the same in French.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

// Decimal numbers only: hexadecimal floats, "inf" and "nan" are not numbers to us.
bool startsLikeDecimal(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return false;
    return text.substr(i).rfind("0x", 0) != 0 && text.substr(i).rfind("0X", 0) != 0;
}

struct Parsed {
    double value;
    std::size_t length;
};

Parsed parseDecimal(std::string_view text) {
    if (!startsLikeDecimal(text))
        return {0.0, 0};
    const std::string copy(text); // strtod needs a terminated string
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale());
    return {value, static_cast<std::size_t>(end - copy.c_str())};
}

} // namespace

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(whiteSpace);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(whiteSpace);
    return std::string(text.substr(first, last - first + 1));
}

std::string lowerCased(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string normalised(std::string_view output, Normalisation how) {
    switch (how) {
    case Normalisation::Untrimmed:
        return std::string(output);
    case Normalisation::Trimmed:
        return trimmed(output);
    case Normalisation::TrimmedLowerCased:
        return lowerCased(trimmed(output));
    }
    return std::string(output);
}

bool isTrueWord(std::string_view text) {
    return sameWord(text, "true") || sameWord(text, "yes") || sameWord(text, "1");
}

bool isFalseWord(std::string_view text) {
    return sameWord(text, "false") || sameWord(text, "no") || sameWord(text, "0");
}

double numberFrom(std::string_view text) {
    return parseDecimal(text).value;
}

std::int64_t truncatedToInt64(double value) {
    using Limits = std::numeric_limits<std::int64_t>;
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; everything at or beyond it is out of range.
    constexpr double bound = 9223372036854775808.0;
    if (value >= bound)
        return Limits::max();
    if (value < -bound)
        return Limits::min();
    return static_cast<std::int64_t>(value);
}

std::optional<double> numericText(std::string_view text) {
    const auto parsed = parseDecimal(text);
    if (parsed.length == 0 || parsed.length != text.size())
        return std::nullopt;
    return parsed.value;
}

KeyRead keyRead(std::int64_t status) {
    if (status == 0)
        return KeyRead::Present;
    return status == 1 ? KeyRead::Absent : KeyRead::Failed;
}

std::string withStatus(std::string_view text, std::int64_t status, StatusForm form) {
    const std::string digits = std::to_string(status);
    std::string message(text);
    switch (form) {
    case StatusForm::Appended:
        return message + digits;
    case StatusForm::ExitCodeInParentheses:
        return message + " (ExitCode=" + digits + ")";
    case StatusForm::ExitCodeAtEnd:
        return message + "ExitCode=" + digits;
    case StatusForm::InParentheses:
        return message + " (" + digits + ")";
    }
    return message + digits;
}

} // namespace commands
