#include "PlistNesting.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform::simulated {
namespace {

constexpr std::string_view binaryMagic = "bplist00";
constexpr std::size_t trailerSize = 32;

// Constructs that hold no element, skipped as libplist's reader skips them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> skippedXml = {{
    {"<!--", "-->"},
    {"<![CDATA[", "]]>"},
    {"<?", "?>"},
}};

// What ends the construct that `rest` starts with, and where to start looking for it.
std::pair<std::size_t, std::string_view> endOf(std::string_view rest) {
    for (const auto& [opener, closer] : skippedXml) {
        if (rest.starts_with(opener))
            return {opener.size(), closer};
    }
    const std::size_t subset = rest.find_first_of("[>");
    if (rest.starts_with("<!") && subset != std::string_view::npos && rest[subset] == '[')
        return {subset, "]>"}; // a document type with its internal subset
    return {1, ">"};
}

// Counts every element that opens and closes, leaves included. Whatever is left unterminated makes the
// parser fail before it could go deeper, so the count stops there.
bool xmlNestingWithin(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
        const std::string_view rest = text.substr(at);
        const auto [from, closer] = endOf(rest);
        const std::size_t end = rest.find(closer, from);
        if (end == std::string_view::npos)
            return true;
        const bool element = rest[1] != '!' && rest[1] != '?';
        if (element && rest[1] == '/')
            depth -= depth > 0 ? 1 : 0;
        else if (element && rest[end - 1] != '/' && ++depth > limit)
            return false;
        at += end + closer.size();
    }
    return true;
}

// `width` bytes at `at` as a big-endian number, or none past the end.
std::optional<std::uint64_t> bigEndian(std::string_view bytes, std::uint64_t at, std::uint64_t width) {
    if (width == 0 || width > 8 || at > bytes.size() || width > bytes.size() - at)
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < width; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Where the references an object holds start, and how many there are (none for a scalar).
struct References {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
};

// The object table of a binary property list, read as far as nesting needs: which objects each
// container refers to. Anything out of range reads as none.
class ObjectTable {
public:
    static std::optional<ObjectTable> of(std::string_view bytes) {
        if (bytes.size() < binaryMagic.size() + trailerSize)
            return std::nullopt;
        ObjectTable table(bytes);
        const std::uint64_t trailer = bytes.size() - trailerSize;
        table.offsetSize_ = static_cast<unsigned char>(bytes[trailer + 6]);
        table.referenceSize_ = static_cast<unsigned char>(bytes[trailer + 7]);
        table.objectCount_ = *bigEndian(bytes, trailer + 8, 8);
        table.topObject_ = *bigEndian(bytes, trailer + 16, 8);
        table.offsets_ = *bigEndian(bytes, trailer + 24, 8);
        const bool sound = table.offsetSize_ >= 1 && table.offsetSize_ <= 8 && table.referenceSize_ >= 1 &&
                           table.referenceSize_ <= 8 && table.topObject_ < table.objectCount_ &&
                           table.offsets_ >= binaryMagic.size() && table.offsets_ <= trailer &&
                           table.objectCount_ <= (trailer - table.offsets_) / table.offsetSize_;
        if (!sound)
            return std::nullopt;
        return table;
    }

    std::uint64_t objectCount() const { return objectCount_; }
    std::uint64_t topObject() const { return topObject_; }

    std::optional<References> referencesOf(std::uint64_t object) const {
        const std::optional<std::uint64_t> at =
            bigEndian(bytes_, offsets_ + object * offsetSize_, offsetSize_);
        if (!at || *at < binaryMagic.size() || *at >= end())
            return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes_[*at]);
        // Arrays and sets list their members; dictionaries their keys, then as many values.
        const int perEntry = (marker >> 4 == 0xA || marker >> 4 == 0xB || marker >> 4 == 0xC) ? 1
                             : marker >> 4 == 0xD                                             ? 2
                                                                                              : 0;
        if (perEntry == 0)
            return References{};
        std::uint64_t count = marker & 0xF;
        std::uint64_t first = *at + 1;
        if (count == 0xF) { // the count follows as an integer object of 1, 2, 4 or 8 bytes
            const std::optional<std::uint64_t> intMarker = bigEndian(bytes_, first, 1);
            if (!intMarker || *intMarker < 0x10 || *intMarker > 0x13)
                return std::nullopt;
            const std::uint64_t width = std::uint64_t{1} << (*intMarker & 0xF);
            const std::optional<std::uint64_t> wide = bigEndian(bytes_, first + 1, width);
            if (!wide)
                return std::nullopt;
            count = *wide;
            first += 1 + width;
        }
        if (first > end() || count > (end() - first) / referenceSize_ / perEntry)
            return std::nullopt;
        return References{first, count * perEntry};
    }

    // The object a container's reference names, or none when it names no object.
    std::optional<std::uint64_t> referenced(const References& references, std::uint64_t index) const {
        const std::optional<std::uint64_t> object =
            bigEndian(bytes_, references.first + index * referenceSize_, referenceSize_);
        if (!object || *object >= objectCount_)
            return std::nullopt;
        return object;
    }

private:
    explicit ObjectTable(std::string_view bytes)
        : bytes_(bytes) {}
    std::uint64_t end() const { return bytes_.size() - trailerSize; }

    std::string_view bytes_;
    std::uint64_t offsetSize_ = 0;
    std::uint64_t referenceSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t topObject_ = 0;
    std::uint64_t offsets_ = 0;
};

// A depth-first walk from the top object with its own stack. An object may be shared, so each one's
// height (its levels, itself included) is kept once known; an object met again on the current path is
// a cycle, which libplist would follow forever.
bool binaryNestingWithin(std::string_view bytes, std::size_t limit) {
    const std::optional<ObjectTable> table = ObjectTable::of(bytes);
    if (!table)
        return false;
    std::vector<std::uint32_t> height(table->objectCount(), 0);
    std::vector<bool> onPath(table->objectCount(), false);
    struct Step {
        std::uint64_t object;
        References references;
        std::uint64_t next;
        std::uint32_t height;
    };
    std::vector<Step> path;
    const auto enter = [&](std::uint64_t object) {
        const std::optional<References> references = table->referencesOf(object);
        if (!references || path.size() >= limit)
            return false;
        onPath[object] = true;
        path.push_back({object, *references, 0, 1});
        return true;
    };
    if (!enter(table->topObject()))
        return false;
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next == step.references.count) {
            const std::uint32_t done = step.height;
            height[step.object] = done;
            onPath[step.object] = false;
            path.pop_back();
            if (!path.empty())
                path.back().height = std::max(path.back().height, done + 1);
            continue;
        }
        const std::optional<std::uint64_t> child = table->referenced(step.references, step.next++);
        if (!child || onPath[*child])
            return false;
        if (height[*child] == 0) {
            if (!enter(*child))
                return false;
            continue;
        }
        if (path.size() + height[*child] > limit)
            return false;
        step.height = std::max(step.height, height[*child] + 1);
    }
    return true;
}

} // namespace

bool nestingWithin(std::string_view bytes, std::size_t limit) {
    return bytes.starts_with(binaryMagic) ? binaryNestingWithin(bytes, limit)
                                          : xmlNestingWithin(bytes, limit);
}

} // namespace platform::simulated
