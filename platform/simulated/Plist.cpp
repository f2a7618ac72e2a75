#include "Plist.h"

#include "PlistNesting.h"
#include "Utf8Text.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <plist/plist.h>
#include <string_view>
#include <vector>

namespace platform::simulated {
namespace {

// Text that libplist allocated for us.
struct MallocText {
    char* text = nullptr;
    ~MallocText() { std::free(text); }
    std::string take(std::size_t length) const {
        return text == nullptr ? std::string() : std::string(text, length);
    }
    std::string take() const { return text == nullptr ? std::string() : std::string(text); }
};

plist_t checked(plist_t node) {
    if (node == nullptr)
        throw RuntimeError("Out of memory while building a property list");
    return node;
}

// Property-list strings are Unicode: bytes that are not UTF-8 would be stored as something else, and a
// NUL would end them early.
const std::string& requireText(const std::string& text) {
    if (!isTextWithoutNul(text))
        throw RuntimeError("Not UTF-8 text: " + escapedBytes(text));
    return text;
}

std::string indentation(int depth) {
    return std::string(static_cast<std::size_t>(depth) * 4, ' ');
}

// Old-style property-list text leaves plain words unquoted and quotes everything else.
std::string quotedIfNeeded(const std::string& text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '$' || c == '+' || c == '/' || c == ':' || c == '.' ||
               c == '-';
    });
    if (plain)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + '"';
}

std::string shortestReal(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Core Foundation counts dates in seconds from 2001-01-01 00:00:00 UTC, the Unix time 978,307,200.
constexpr std::time_t unixTimeOf2001 = 978307200;

// The date as the second it lies in; where no calendar year can hold it, as its count of seconds.
std::string dateText(double seconds) {
    const double whole = std::floor(seconds);
    std::tm utc{};
    // Well inside time_t, so the conversion is defined; gmtime_r refuses a year that an int cannot hold.
    if (std::abs(whole) < 1e17) {
        const std::time_t unixTime = static_cast<std::time_t>(whole) + unixTimeOf2001;
        if (gmtime_r(&unixTime, &utc) != nullptr) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d %02d:%02d:%02d +0000",
                          static_cast<long long>(utc.tm_year) + 1900, utc.tm_mon + 1, utc.tm_mday,
                          utc.tm_hour, utc.tm_min, utc.tm_sec);
            return buffer;
        }
    }
    return shortestReal(seconds) + " seconds from 2001-01-01 00:00:00 +0000";
}

std::string dataText(plist_t node) {
    MallocText bytes;
    uint64_t length = 0;
    plist_get_data_val(node, &bytes.text, &length);
    std::string text = "{length = " + std::to_string(length) + ", bytes = 0x";
    char hex[3];
    for (uint64_t i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(bytes.text[i]));
        text += hex;
    }
    return text + "}";
}

// libplist has no getter for a key's text that survives a NUL inside it (its getter asserts), but its
// XML writer copies the key's bytes as they are, inside ASCII markup.
bool keyIsText(plist_t key) {
    MallocText xml;
    uint32_t length = 0;
    plist_to_xml(key, &xml.text, &length);
    return isTextWithoutNul(xml.take(length));
}

// Whether every key and string in the list is UTF-8 without NUL. libplist writes text as Unicode, so other
// bytes, which a damaged file can hold, would be written back as something else or as a list that no
// longer reads; a NUL makes its getters abort. Walked without recursion, however deep the list.
bool holdsOnlyText(plist_t root) {
    std::vector<plist_t> pending{root};
    bool text = true;
    while (text && !pending.empty()) {
        const plist_t node = pending.back();
        pending.pop_back();
        switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            // Read in place: the copying getter aborts on a NUL inside the text.
            uint64_t length = 0;
            const char* value = plist_get_string_ptr(node, &length);
            text = isTextWithoutNul(std::string_view(value, static_cast<std::size_t>(length)));
            break;
        }
        case PLIST_ARRAY:
            for (uint32_t index = 0; index < plist_array_get_size(node); ++index)
                pending.push_back(plist_array_get_item(node, index));
            break;
        case PLIST_DICT: {
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            while (text) {
                plist_t value = nullptr;
                plist_dict_next_item(node, iterator, nullptr, &value);
                if (value == nullptr)
                    break;
                text = keyIsText(plist_dict_item_get_key(value));
                pending.push_back(value);
            }
            std::free(iterator);
            break;
        }
        default:
            break;
        }
    }
    return text;
}

} // namespace

void Plist::Free::operator()(void* node) const {
    plist_free(node);
}

Plist::Plist(void* node)
    : node_(node) {}

Plist::Plist(const Plist& other)
    : node_(other.node_ ? checked(plist_copy(other.node())) : nullptr) {}

Plist& Plist::operator=(const Plist& other) {
    if (this != &other)
        *this = Plist(other);
    return *this;
}

Plist Plist::dictionary() {
    return Plist(checked(plist_new_dict()));
}

Plist Plist::array() {
    return Plist(checked(plist_new_array()));
}

Plist Plist::boolean(bool value) {
    return Plist(checked(plist_new_bool(value ? 1 : 0)));
}

Plist Plist::integer(std::int64_t value) {
    // This libplist keeps every integer unsigned; the bits of a negative one come back unchanged.
    return Plist(checked(plist_new_uint(static_cast<uint64_t>(value))));
}

Plist Plist::real(double value) {
    return Plist(checked(plist_new_real(value)));
}

Plist Plist::string(const std::string& value) {
    return Plist(checked(plist_new_string(requireText(value).c_str())));
}

Plist Plist::parse(const std::string& bytes, const std::filesystem::path& source) {
    plist_t node = nullptr;
    // libplist recurses once per level, and so does everything that walks the result.
    if (!bytes.empty() && bytes.size() <= std::numeric_limits<uint32_t>::max() &&
        nestingWithin(bytes, maximumPlistNesting))
        plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
    if (node == nullptr)
        throw RuntimeError("Damaged property list: " + source.string());
    Plist parsed(node);
    if (!holdsOnlyText(node))
        throw RuntimeError("Damaged property list: " + source.string());
    return parsed;
}

Plist::Kind Plist::kind() const {
    switch (plist_get_node_type(node())) {
    case PLIST_BOOLEAN:
        return Kind::Boolean;
    case PLIST_UINT:
        return Kind::Integer;
    case PLIST_REAL:
        return Kind::Real;
    case PLIST_STRING:
        return Kind::String;
    case PLIST_ARRAY:
        return Kind::Array;
    case PLIST_DICT:
        return Kind::Dictionary;
    case PLIST_DATE:
        return Kind::Date;
    case PLIST_DATA:
        return Kind::Data;
    default:
        return Kind::Other;
    }
}

void Plist::requireKind(Kind wanted) const {
    if (kind() != wanted)
        throw RuntimeError("Property-list value of an unexpected kind");
}

bool Plist::toBool() const {
    requireKind(Kind::Boolean);
    uint8_t value = 0;
    plist_get_bool_val(node(), &value);
    return value != 0;
}

std::int64_t Plist::toInteger() const {
    requireKind(Kind::Integer);
    uint64_t value = 0;
    plist_get_uint_val(node(), &value);
    return static_cast<std::int64_t>(value);
}

double Plist::toReal() const {
    requireKind(Kind::Real);
    double value = 0;
    plist_get_real_val(node(), &value);
    return value;
}

// libplist keeps a date as a real number of seconds, but this version's getter answers them as 32 bits,
// which holds only 1932 to 2069. Its binary writer writes the real whole: a lone date is the header, then
// the date's marker and the real as eight big-endian bytes.
double Plist::toDate() const {
    requireKind(Kind::Date);
    MallocText binary;
    uint32_t length = 0;
    plist_to_bin(node(), &binary.text, &length);
    constexpr std::size_t header = 8; // "bplist00"
    constexpr unsigned char dateMarker = 0x33;
    if (binary.text == nullptr || length < header + 9 ||
        static_cast<unsigned char>(binary.text[header]) != dateMarker)
        throw RuntimeError("Cannot read a property-list date");
    std::uint64_t bits = 0;
    for (std::size_t at = header + 1; at < header + 9; ++at)
        bits = bits << 8 | static_cast<unsigned char>(binary.text[at]);
    return std::bit_cast<double>(bits);
}

std::string Plist::toString() const {
    requireKind(Kind::String);
    MallocText value;
    plist_get_string_val(node(), &value.text);
    return value.take();
}

std::optional<Plist> Plist::get(const std::string& key) const {
    requireKind(Kind::Dictionary);
    const plist_t item = plist_dict_get_item(node(), key.c_str());
    if (item == nullptr)
        return std::nullopt;
    return Plist(checked(plist_copy(item)));
}

void Plist::set(const std::string& key, const Plist& value) {
    requireKind(Kind::Dictionary);
    requireText(key); // before the copy, which would leak if the key were refused after it
    plist_dict_set_item(node(), key.c_str(), checked(plist_copy(value.node())));
}

bool Plist::remove(const std::string& key) {
    requireKind(Kind::Dictionary);
    if (plist_dict_get_item(node(), key.c_str()) == nullptr)
        return false;
    plist_dict_remove_item(node(), key.c_str());
    return true;
}

std::vector<std::string> Plist::keys() const {
    requireKind(Kind::Dictionary);
    std::vector<std::string> keys;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node(), &iterator);
    for (;;) {
        MallocText key;
        plist_t value = nullptr;
        plist_dict_next_item(node(), iterator, &key.text, &value);
        if (value == nullptr)
            break;
        keys.push_back(key.take());
    }
    std::free(iterator);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::size_t Plist::size() const {
    requireKind(Kind::Array);
    return plist_array_get_size(node());
}

Plist Plist::at(std::size_t index) const {
    if (index >= size())
        throw RuntimeError("Property-list array index out of range");
    return Plist(checked(plist_copy(plist_array_get_item(node(), static_cast<uint32_t>(index)))));
}

void Plist::append(const Plist& value) {
    requireKind(Kind::Array);
    plist_array_append_item(node(), checked(plist_copy(value.node())));
}

std::string Plist::toXml() const {
    MallocText xml;
    uint32_t length = 0;
    plist_to_xml(node(), &xml.text, &length);
    return xml.take(length);
}

std::string Plist::toBinary() const {
    MallocText binary;
    uint32_t length = 0;
    plist_to_bin(node(), &binary.text, &length);
    return binary.take(length);
}

std::string Plist::describe() const {
    return kind() == Kind::String ? toString() : describe(0);
}

std::string Plist::describe(int depth) const {
    switch (kind()) {
    case Kind::Boolean:
        return toBool() ? "1" : "0";
    case Kind::Integer:
        return std::to_string(toInteger());
    case Kind::Real:
        return shortestReal(toReal());
    case Kind::String:
        return quotedIfNeeded(toString());
    case Kind::Date:
        return quotedIfNeeded(dateText(toDate()));
    case Kind::Data:
        return dataText(node());
    case Kind::Array: {
        std::string text = "(\n";
        for (std::size_t i = 0; i < size(); ++i)
            text += indentation(depth + 1) + at(i).describe(depth + 1) + (i + 1 < size() ? ",\n" : "\n");
        return text + indentation(depth) + ")";
    }
    case Kind::Dictionary: {
        std::string text = "{\n";
        for (const std::string& key : keys())
            text +=
                indentation(depth + 1) + quotedIfNeeded(key) + " = " + get(key)->describe(depth + 1) + ";\n";
        return text + indentation(depth) + "}";
    }
    case Kind::Other:
        break;
    }
    return "<unknown>";
}

} // namespace platform::simulated
