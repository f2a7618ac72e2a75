#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text that came from outside the program (a server's answer), as a box may show it.
namespace OutsideText {

// `text` (UTF-8; a malformed sequence shows as U+FFFD) as one line of at most `limit` (1 or more)
// characters: control, format and direction characters and line and paragraph separators are dropped,
// so nothing can turn the sentence around it or stretch the box; a longer text keeps its first
// characters and ends in "…".
std::string oneLine(std::string_view text, std::size_t limit);

} // namespace OutsideText
