#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// A property-list value of a kind the program does not interpret (date, data, array, dictionary).
struct OtherPreferenceValue {
    bool operator==(const OtherPreferenceValue&) const = default;
};

using PreferenceValue = std::variant<bool, std::int64_t, double, std::string, OtherPreferenceValue>;

// CFPreferences lookups for the current user.
class Preferences {
public:
    virtual ~Preferences() = default;

    // CFPreferencesCopyAppValue: the value the application domain resolves to, or none (also when the
    // preferences cannot be read).
    virtual std::optional<PreferenceValue> copyAppValue(const std::string& key,
                                                        const std::string& domain) = 0;

    // CFPreferencesCopyValue for kCFPreferencesCurrentUser and kCFPreferencesCurrentHost.
    virtual std::optional<PreferenceValue> copyCurrentHostValue(const std::string& key,
                                                                const std::string& domain) = 0;
};

} // namespace platform
