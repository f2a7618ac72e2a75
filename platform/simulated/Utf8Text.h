#pragma once

#include <string>
#include <string_view>

namespace platform::simulated {

// Whether the bytes are well-formed UTF-8: no stray or missing continuation byte, no overlong form, no
// surrogate, nothing beyond U+10FFFF.
bool isUtf8(std::string_view text);

// Whether the bytes are text that a property list can store and give back whole: UTF-8 without NUL.
bool isTextWithoutNul(std::string_view text);

// The text for a message: bytes outside printable ASCII as \xNN, so that a message about bad bytes is
// itself readable text.
std::string escapedBytes(std::string_view text);

} // namespace platform::simulated
