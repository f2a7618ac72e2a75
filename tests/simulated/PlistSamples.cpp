#include "PlistSamples.h"

namespace simtest {
namespace {

void appendBigEndian(std::string& bytes, std::uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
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
    const std::uint64_t offsetTable = bytes.size();
    for (const std::uint64_t offset : offsets)
        appendBigEndian(bytes, offset, width);
    bytes += std::string(6, '\0');
    bytes += static_cast<char>(width);
    bytes += static_cast<char>(width);
    appendBigEndian(bytes, members.size(), 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, offsetTable, 8);
    return bytes;
}

std::string nestedBinary(std::size_t levels) {
    std::vector<std::vector<std::uint32_t>> chain(levels);
    for (std::size_t i = 0; i + 1 < levels; ++i)
        chain[i] = {static_cast<std::uint32_t>(i + 1)};
    return binaryArrays(chain);
}

} // namespace simtest
