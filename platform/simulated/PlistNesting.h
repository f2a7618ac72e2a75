#pragma once

#include <cstddef>
#include <string_view>

namespace platform::simulated {

// The deepest nesting a property list of the simulated Mac may have. Real preference files stay far
// below it; libplist, and everything that walks a parsed list, recurse once per level.
inline constexpr std::size_t maximumPlistNesting = 256;

// Whether arrays and dictionaries nest at most `limit` levels deep in these XML or binary ("bplist00")
// property-list bytes. Found without recursion and before any parser runs, so that a hostile file cannot
// exhaust the stack. A binary list whose object table cannot be walked (references out of range, a
// cycle) answers false as well; XML that is not well formed is left to the parser to refuse.
bool nestingWithin(std::string_view bytes, std::size_t limit);

} // namespace platform::simulated
