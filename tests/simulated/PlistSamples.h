#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

// An XML property list of `levels` arrays, each inside the one before.
std::string nestedXml(std::size_t levels);

// A binary property list whose objects are all arrays: object i refers to the objects `members[i]`
// names, and object 0 is the top. Lets a test build chains, shared members and cycles.
std::string binaryArrays(const std::vector<std::vector<std::uint32_t>>& members);

// binaryArrays of a chain `levels` long.
std::string nestedBinary(std::size_t levels);

// A binary property list of one dictionary: the ASCII `key` (under 15 bytes) and a date `seconds` from
// 2001-01-01 00:00:00 UTC, written as a Mac writes it, whatever the value.
std::string binaryDate(const std::string& key, double seconds);

} // namespace simtest
