#pragma once

#include "Layout.h"
#include "platform/Preferences.h"

namespace platform::simulated {

// CFPreferences on the simulated Mac's preference files, for the current user. A file that cannot be read
// (damaged, not a file) gives no value, as CFPreferences gives none; the reason is logged.
class SimulatedPreferences final : public platform::Preferences {
public:
    explicit SimulatedPreferences(const Layout& layout);

    // Searched as CFPreferences searches: the domain for this host, then for any host, then the
    // global domain the same way; the first value found wins.
    std::optional<PreferenceValue> copyAppValue(const std::string& key, const std::string& domain) override;

    // The domain's current-host (ByHost) file only.
    std::optional<PreferenceValue> copyCurrentHostValue(const std::string& key,
                                                        const std::string& domain) override;

private:
    Layout layout_;
};

} // namespace platform::simulated
