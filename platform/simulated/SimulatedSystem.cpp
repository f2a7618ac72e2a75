/*
 * Answers the program's system questions from the simulated Mac rather than the host. The OS
 * version and the beep count come from the state file, the appearance from the global preference
 * domain, and HOME from the layout. Each call loads or updates the state anew, so no answer is
 * cached between calls.
 */
#include "SimulatedSystem.h"

#include "PreferenceStore.h"
#include "ServiceFailure.h"
#include "StateStore.h"
#include "platform/RuntimeError.h"

#include <charconv>
#include <cstdlib>
#include <utility>

namespace platform::simulated {
namespace {

constexpr std::int32_t procNotFound = -600;

// "major.minor[.patch]" as (major, minor).
std::pair<int, int> majorMinor(const std::string& version) {
    int major = 0;
    int minor = 0;
    const char* end = version.data() + version.size();
    const auto first = std::from_chars(version.data(), end, major);
    // Parsing needs digits, a dot and digits, and after the minor only the end or another dot may
    // follow: "15.0" gives (15, 0) and "15.1.2" gives (15, 1), while "15", "15.x" and "15.0b" all
    // throw.
    const bool dotted = first.ec == std::errc() && first.ptr != end && *first.ptr == '.';
    const auto second = dotted ? std::from_chars(first.ptr + 1, end, minor) : first;
    if (!dotted || second.ec != std::errc() || (second.ptr != end && *second.ptr != '.'))
        throw RuntimeError("Not a macOS version in the simulated Mac's state: " + version);
    return {major, minor};
}

} // namespace

SimulatedSystem::SimulatedSystem(const Layout& layout, std::int64_t processIdentifier)
    : layout_(layout)
    , processIdentifier_(processIdentifier) {}

bool SimulatedSystem::isAtLeast(int major, int minor) {
    // Pairs compare lexicographically: a state of "15.0" against (14, 5) is true because 15 > 14,
    // and against (15, 1) it is false.
    return majorMinor(StateStore(layout_).load().osVersion) >= std::pair(major, minor);
}

std::string SimulatedSystem::environmentVariable(const std::string& name) {
    if (name == "HOME")
        return layout_.home().string();
    const char* value = std::getenv(name.c_str());
    // An unset variable and one set to the empty string both answer an empty string.
    return value == nullptr ? std::string() : std::string(value);
}

std::int32_t SimulatedSystem::transformToBackgroundApplication() {
    return answerOrFail("TransformProcessType", ioErr, [&] {
        bool found = false;
        StateStore(layout_).update([&](State& state) {
            // Every record carrying the program's identifier is changed, not only the first; found
            // stays false when none carries it, which answers procNotFound.
            for (SimulatedProcess& process : state.processes) {
                if (process.processIdentifier == processIdentifier_) {
                    process.activationPolicy = ActivationPolicy::Prohibited;
                    found = true;
                }
            }
        });
        return found ? 0 : procNotFound;
    });
}

bool SimulatedSystem::isDarkAppearance() {
    const std::optional<Plist> style =
        PreferenceStore(layout_).read("NSGlobalDomain", "AppleInterfaceStyle", PreferenceScope::AnyHost);
    // A missing key, a value that is not a string, or any other text such as "Light" answers
    // false.
    return style && style->kind() == Plist::Kind::String && style->toString() == "Dark";
}

void SimulatedSystem::beep() {
    doOrLog("NSBeep", [&] { StateStore(layout_).update([](State& state) { ++state.beeps; }); });
}

} // namespace platform::simulated
