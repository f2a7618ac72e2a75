#include "AppleScriptReader.h"

#include "TextCase.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

namespace platform::simulated {
namespace {

// errOSASyntaxTypeError: what AppleScript's compiler answers for "Expected … but found …".
constexpr std::int64_t syntaxErrorNumber = -2741;

struct Token {
    enum class Kind { Word, Integer, Text, Symbol, Slot };
    Kind kind = Kind::Word;
    std::string text; // as written; for Text the decoded body
    std::size_t start = 0;
    std::size_t end = 0;
};

constexpr std::array<std::string_view, 4> slotNames = {"BOOLEAN", "INTEGER", "EDGE", "TEXT"};
constexpr std::array<std::string_view, 3> edges = {"bottom", "left", "right"};

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isWordPart(char c) {
    return isWordStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0;
}

ScriptError syntaxError(std::size_t start, std::size_t end, std::string message) {
    return {ScriptError::Kind::Syntax, start, end, std::move(message), syntaxErrorNumber};
}

// Splits the source into AppleScript tokens, counting positions in characters.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view source)
        : source_(source) {}

    std::variant<std::vector<Token>, ScriptError> run() {
        std::vector<Token> tokens;
        while (true) {
            skipSpace();
            if (at_ == source_.size())
                return tokens;
            const char c = source_[at_];
            const std::size_t start = character_;
            if (c == '"') {
                auto text = readText();
                if (auto* error = std::get_if<ScriptError>(&text))
                    return *error;
                tokens.push_back({Token::Kind::Text, std::get<std::string>(text), start, character_});
            } else if (isWordStart(c)) {
                tokens.push_back({Token::Kind::Word, take(isWordPart), start, character_});
            } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
                tokens.push_back({Token::Kind::Integer, take([](char d) {
                                      return std::isdigit(static_cast<unsigned char>(d)) != 0;
                                  }),
                                  start, character_});
            } else if (c != '\0' && std::strchr("(){}:,", c) != nullptr) {
                advance();
                tokens.push_back({Token::Kind::Symbol, std::string(1, c), start, character_});
            } else {
                takeCharacter();
                return syntaxError(start, character_, "Expected expression but found unknown token.");
            }
        }
    }

private:
    void advance() {
        ++at_;
        ++character_;
    }

    // One whole character, however many bytes it takes.
    char takeCharacter() {
        const char c = source_[at_];
        advance();
        while (at_ < source_.size() && isContinuationByte(source_[at_]))
            ++at_;
        return c;
    }

    void skipSpace() {
        while (at_ < source_.size() && source_[at_] != '\0' &&
               std::strchr(" \t\r\n", source_[at_]) != nullptr)
            advance();
    }

    template <typename Predicate>
    std::string take(Predicate part) {
        const std::size_t from = at_;
        while (at_ < source_.size() && part(source_[at_]))
            advance();
        return std::string(source_.substr(from, at_ - from));
    }

    // A string literal's body with its escapes decoded; the opening quote is at `at_`.
    std::variant<std::string, ScriptError> readText() {
        const std::size_t start = character_;
        advance();
        std::string body;
        while (at_ < source_.size()) {
            const std::size_t from = at_;
            const std::size_t escapeStart = character_;
            const char c = takeCharacter();
            if (c == '"')
                return body;
            if (c != '\\') {
                body.append(source_.substr(from, at_ - from));
                continue;
            }
            if (at_ == source_.size())
                break;
            static constexpr std::array<std::pair<char, char>, 5> escapes = {
                {{'"', '"'}, {'\\', '\\'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}}};
            const char escaped = source_[at_];
            const auto decoded = std::find_if(escapes.begin(), escapes.end(),
                                              [&](const auto& escape) { return escape.first == escaped; });
            if (decoded == escapes.end()) {
                takeCharacter();
                return syntaxError(escapeStart, character_, "Expected “\"” but found unknown token.");
            }
            // An escaped character is one byte: the bytes after it belong to the body, even stray
            // continuation bytes that no lead byte started.
            advance();
            body += decoded->second;
        }
        return syntaxError(start, character_, "Expected “\"” but found end of script.");
    }

    std::string_view source_;
    std::size_t at_ = 0;
    std::size_t character_ = 0;
};

std::vector<Token> statementTokens(std::string_view statement) {
    auto read = Tokenizer(statement).run();
    if (std::holds_alternative<ScriptError>(read))
        throw RuntimeError("Not an AppleScript statement: " + std::string(statement));
    auto tokens = std::get<std::vector<Token>>(std::move(read));
    for (Token& token : tokens) {
        if (token.kind == Token::Kind::Word &&
            std::find(slotNames.begin(), slotNames.end(), token.text) != slotNames.end())
            token.kind = Token::Kind::Slot;
    }
    return tokens;
}

// The value a script token gives a slot, or none when it cannot fill it.
std::optional<ScriptValue> slotValue(const std::string& slot, const Token& token) {
    if (slot == "TEXT")
        return token.kind == Token::Kind::Text ? std::optional<ScriptValue>(token.text) : std::nullopt;
    if (slot == "INTEGER") {
        if (token.kind != Token::Kind::Integer)
            return std::nullopt;
        std::int64_t number = 0;
        const char* end = token.text.data() + token.text.size();
        const auto parsed = std::from_chars(token.text.data(), end, number);
        if (parsed.ec != std::errc() || parsed.ptr != end)
            return std::nullopt;
        return number;
    }
    if (token.kind != Token::Kind::Word)
        return std::nullopt;
    if (slot == "BOOLEAN" && (sameIgnoringCase(token.text, "true") || sameIgnoringCase(token.text, "false")))
        return sameIgnoringCase(token.text, "true");
    if (slot == "EDGE" && std::any_of(edges.begin(), edges.end(),
                                      [&](auto edge) { return sameIgnoringCase(edge, token.text); }))
        return lowered(token.text);
    return std::nullopt;
}

bool sameToken(const Token& expected, const Token& actual) {
    if (expected.kind != actual.kind)
        return false;
    return expected.kind == Token::Kind::Word ? sameIgnoringCase(expected.text, actual.text)
                                              : expected.text == actual.text;
}

// How far the script follows the statement, and the slot values met on the way.
struct Match {
    std::size_t matched = 0;
    std::vector<ScriptValue> values;
};

Match follow(const std::vector<Token>& script, const std::vector<Token>& statement) {
    Match match;
    for (; match.matched < statement.size() && match.matched < script.size(); ++match.matched) {
        const Token& expected = statement[match.matched];
        const Token& actual = script[match.matched];
        if (expected.kind != Token::Kind::Slot) {
            if (!sameToken(expected, actual))
                break;
            continue;
        }
        std::optional<ScriptValue> value = slotValue(expected.text, actual);
        if (!value)
            break;
        match.values.push_back(std::move(*value));
    }
    return match;
}

std::string describe(const Token& token) {
    switch (token.kind) {
    case Token::Kind::Word:
        return "identifier";
    case Token::Kind::Integer:
        return "number";
    case Token::Kind::Text:
        return "“\"”";
    default:
        return "“" + token.text + "”";
    }
}

} // namespace

std::string osascriptErrorLine(const ScriptError& error) {
    return std::to_string(error.start) + ":" + std::to_string(error.end) + ": " +
           (error.kind == ScriptError::Kind::Syntax ? "syntax error: " : "execution error: ") +
           error.message + " (" + std::to_string(error.number) + ")";
}

std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

std::variant<UnderstoodScript, ScriptError> readScript(std::string_view source,
                                                       std::span<const std::string_view> statements) {
    auto read = Tokenizer(source).run();
    if (auto* error = std::get_if<ScriptError>(&read))
        return *error;
    const std::vector<Token>& script = std::get<std::vector<Token>>(read);

    // The compiler stops at the first token no statement allows; whether some statement was complete
    // there decides what it says it expected.
    std::size_t furthest = 0;
    bool completeAtFurthest = false;
    for (std::size_t index = 0; index < statements.size(); ++index) {
        const std::vector<Token> statement = statementTokens(statements[index]);
        Match match = follow(script, statement);
        const bool complete = match.matched == statement.size();
        if (complete && match.matched == script.size())
            return UnderstoodScript{index, std::move(match.values)};
        if (match.matched > furthest)
            completeAtFurthest = false;
        if (match.matched >= furthest) {
            furthest = match.matched;
            completeAtFurthest = completeAtFurthest || complete;
        }
    }
    const std::string expected =
        completeAtFurthest ? "Expected end of line, etc. but found " : "Expected expression but found ";
    if (furthest == script.size()) {
        const std::size_t end = characterCount(source);
        return syntaxError(end, end, expected + "end of script.");
    }
    const Token& found = script[furthest];
    return syntaxError(found.start, found.end, expected + describe(found) + ".");
}

} // namespace platform::simulated
