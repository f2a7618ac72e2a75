#include "CommandRules.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h> // where macOS declares newlocale and uselocale
#endif

namespace commands {
namespace {

constexpr std::string_view whiteSpace = " \t\n\r\v\f";

// The number parser must not follow the user's locale: "0.5" reads the same in French.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

// Case mapping needs the Unicode character classes, whatever the user's locale says.
locale_t unicodeLocale() {
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "UTF-8"})
            if (const locale_t found = newlocale(LC_CTYPE_MASK, name, nullptr))
                return found;
        return locale_t{};
    }();
    return locale;
}

// Makes a locale the thread's own for as long as it lives.
class ThreadLocale {
public:
    explicit ThreadLocale(locale_t locale)
        : previous_(uselocale(locale)) {}
    ~ThreadLocale() { uselocale(previous_); }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

private:
    locale_t previous_;
};

std::string asciiLowerCased(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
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
    const ThreadLocale inC(cLocale());
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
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
    const locale_t unicode = unicodeLocale();
    if (unicode == locale_t{})
        return asciiLowerCased(text); // a system without UTF-8: the ASCII letters at least
    const ThreadLocale inUnicode(unicode);
    std::string result;
    result.reserve(text.size());
    std::mbstate_t state{};
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t left = text.size() - at;
        wchar_t letter = 0;
        const std::size_t length = std::mbrtowc(&letter, text.data() + at, left, &state);
        char lowered[MB_LEN_MAX];
        const std::size_t written =
            length != 0 && length <= left
                ? std::wcrtomb(lowered, static_cast<wchar_t>(std::towlower(static_cast<wint_t>(letter))),
                               &state)
                : static_cast<std::size_t>(-1);
        if (written > sizeof lowered) {
            // A NUL, a byte that starts no character or a cut-off sequence: kept as it is.
            result += text[at++];
            state = std::mbstate_t{};
            continue;
        }
        result.append(lowered, written);
        at += length;
    }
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
