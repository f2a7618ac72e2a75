#include "PlistSamples.h"

#include <bit>

namespace simtest {
namespace {

void appendBigEndian(std::string& bytes, std::uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
}

// The offset table of the objects at `offsets`, object 0 the top, and the trailer that ends the list.
void appendTrailer(std::string& bytes, const std::vector<std::uint64_t>& offsets, int width) {
    const std::uint64_t offsetTable = bytes.size();
    for (const std::uint64_t offset : offsets)
        appendBigEndian(bytes, offset, width);
    bytes += std::string(6, '\0');
    bytes += static_cast<char>(width); // of offsets
    bytes += static_cast<char>(width); // of references
    appendBigEndian(bytes, offsets.size(), 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, offsetTable, 8);
}

} // namespace

std::string nestedXml(std::size_t levels) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (std::size_t i = 0; i < levels; ++i)
        xml += "<array>";
    for (std::size_t i = 0; i < levels; ++i)
        xml += "</array>";
    return xml + "</plist>\n";
}

std::string binaryArrays(const std::vector<std::vector<std::uint32_t>>& members) {
    constexpr int width = 4; // of offsets and references alike
    std::string bytes = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const std::vector<std::uint32_t>& each : members) {
        offsets.push_back(bytes.size());
        if (each.size() < 15) {
            bytes += static_cast<char>(0xA0 | each.size());
        } else {
            bytes += static_cast<char>(0xAF);
            bytes += static_cast<char>(0x12); // a four-byte count follows
            appendBigEndian(bytes, each.size(), 4);
        }
        for (const std::uint32_t member : each)
            appendBigEndian(bytes, member, width);
    }
    appendTrailer(bytes, offsets, width);
    return bytes;
}

std::string binaryDate(const std::string& key, double seconds) {
    constexpr int width = 1;
    std::string bytes = "bplist00";
    std::vector<std::uint64_t> offsets;
    offsets.push_back(bytes.size());
    bytes += "\xD1\x01\x02"; // one key, object 1, and its value, object 2
    offsets.push_back(bytes.size());
    bytes += static_cast<char>(0x50 | key.size()); // ASCII text of fewer than 15 bytes
    bytes += key;
    offsets.push_back(bytes.size());
    bytes += static_cast<char>(0x33); // a date: an eight-byte real follows
    appendBigEndian(bytes, std::bit_cast<std::uint64_t>(seconds), 8);
    appendTrailer(bytes, offsets, width);
    return bytes;
}

std::string nestedBinary(std::size_t levels) {
    std::vector<std::vector<std::uint32_t>> chain(levels);
    for (std::size_t i = 0; i + 1 < levels; ++i)
        chain[i] = {static_cast<std::uint32_t>(i + 1)};
    return binaryArrays(chain);
}

} // namespace simtest
