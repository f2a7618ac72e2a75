#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::simulated {

// One property-list node, owned through libplist. Copies are deep; a moved-from node is empty and may
// only be assigned to or destroyed.
class Plist {
public:
    enum class Kind { Boolean, Integer, Real, String, Array, Dictionary, Date, Data, Other };

    static Plist dictionary();
    static Plist array();
    static Plist boolean(bool value);
    static Plist integer(std::int64_t value);
    static Plist real(double value);
    // Throws RuntimeError for bytes that are not UTF-8 text, as set() does for such a key.
    static Plist string(const std::string& value);

    // Parses XML or binary property-list bytes. Throws RuntimeError naming `source` when they are damaged.
    static Plist parse(const std::string& bytes, const std::filesystem::path& source);

    Plist(const Plist& other);
    Plist& operator=(const Plist& other);
    Plist(Plist&&) noexcept = default;
    Plist& operator=(Plist&&) noexcept = default;
    ~Plist() = default;

    Kind kind() const;

    // The scalar value; each throws RuntimeError when the node is of another kind.
    bool toBool() const;
    std::int64_t toInteger() const;
    double toReal() const;
    std::string toString() const;
    // Seconds from 2001-01-01 00:00:00 UTC, as Core Foundation counts them, fraction included.
    double toDate() const;

    // Dictionary access (RuntimeError on another kind). get() answers a copy, or none when absent.
    std::optional<Plist> get(const std::string& key) const;
    void set(const std::string& key, const Plist& value);
    bool remove(const std::string& key);   // whether the key was there
    std::vector<std::string> keys() const; // sorted

    // Array access (RuntimeError on another kind).
    std::size_t size() const;
    Plist at(std::size_t index) const;
    void append(const Plist& value);

    std::string toXml() const;
    std::string toBinary() const;

    // The text `defaults read` prints for the value: Booleans as 1/0, arrays as ( … ), dictionaries as
    // { key = value; } with nested values indented and strings quoted where macOS quotes them.
    std::string describe() const;

private:
    struct Free {
        void operator()(void* node) const;
    };
    explicit Plist(void* node);
    void* node() const { return node_.get(); }
    void requireKind(Kind wanted) const;
    std::string describe(int depth) const;

    std::unique_ptr<void, Free> node_;
};

} // namespace platform::simulated
