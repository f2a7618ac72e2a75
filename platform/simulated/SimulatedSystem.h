#pragma once

#include "Layout.h"
#include "platform/System.h"

#include <cstdint>

namespace platform::simulated {

// The simulated Mac's version and the program's environment and process type.
class SimulatedSystem final : public platform::System {
public:
    // `processIdentifier` is the program's own process on the simulated Mac.
    SimulatedSystem(const Layout& layout, std::int64_t processIdentifier);

    // Compares with the state's OS version; throws RuntimeError when it is no version.
    bool isAtLeast(int major, int minor) override;

    // HOME is the simulated home; every other variable is the process's own.
    std::string environmentVariable(const std::string& name) override;

    // The program's process becomes a background-only one (activation policy prohibited).
    // procNotFound (-600) when it no longer runs, ioErr (-36) when the state cannot be changed.
    std::int32_t transformToBackgroundApplication() override;

    // Dark when the global domain's AppleInterfaceStyle is "Dark", as on macOS.
    bool isDarkAppearance() override;

    // Counted in the state, so people and tests can hear it; a beep that cannot be counted is logged.
    void beep() override;

private:
    Layout layout_;
    std::int64_t processIdentifier_;
};

} // namespace platform::simulated
