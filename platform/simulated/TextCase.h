#pragma once

#include <string>
#include <string_view>

namespace platform::simulated {

// Whether the two texts are equal once ASCII letters are compared without their case: how macOS matches
// preference domains and how the tools take their keywords.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The text with its ASCII letters in lower case.
std::string lowered(std::string_view text);

} // namespace platform::simulated
