#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::simulated {

// A verb or a setting used wrongly; the message names the word and what would have been taken
// ("150: between 0 and 100").
class WrongUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the words are only a request for help: help, -h or --help.
bool asksForHelp(const std::vector<std::string>& words);

// A word as a message shows it: as given when it is printable text, else with its bytes escaped, so that
// no control character of it reaches the terminal.
std::string shownWord(std::string_view word);

// Reads a verb's words one after the other; every refusal is a WrongUse naming what was wrong.
class WordReader {
public:
    // `after` is the word the first one follows ("set", "volume" …), for "missing after …".
    WordReader(std::string after, const std::vector<std::string>& words);

    bool atEnd() const { return next_ == words_.size(); }
    // The next word, when it is one of `accepted`; answers its place among them.
    std::size_t oneOf(std::initializer_list<std::string_view> accepted);
    template <typename Names>
    std::size_t oneOf(const Names& accepted) {
        return oneOf(std::vector<std::string_view>(std::begin(accepted), std::end(accepted)));
    }
    std::size_t oneOf(const std::vector<std::string_view>& accepted);
    // The next word, when it is the `name` of one of the rows; answers that row.
    template <typename Row, std::size_t count>
    const Row& rowNamed(const Row (&rows)[count]) {
        std::vector<std::string_view> names;
        for (const Row& row : rows)
            names.push_back(row.name);
        return rows[oneOf(names)];
    }
    // The next word as a whole number in the range.
    int number(int lowest, int highest);
    // The next word, when `valid` takes it; `expected` says what it must be.
    std::string word(const std::string& expected, bool (*valid)(std::string_view));
    // What is left, when at least one word is: `expected` says what must be there.
    std::vector<std::string> rest(const std::string& expected);
    // Refuses any word left over.
    void end() const;

private:
    const std::string& take(const std::string& expected);

    std::string after_;
    const std::vector<std::string>& words_;
    std::size_t next_ = 0;
};

// "a, b or c".
std::string alternatives(const std::vector<std::string_view>& words);

// "between LOWEST and HIGHEST".
std::string rangeText(int lowest, int highest);

// The number the whole text writes, when it lies in the range.
std::optional<int> numberIn(std::string_view text, int lowest, int highest);

} // namespace platform::simulated
