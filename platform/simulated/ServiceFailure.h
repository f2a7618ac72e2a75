#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace platform::simulated {

// ioErr: what a service answers where macOS answers an OSStatus, when the simulated Mac cannot be read or
// written underneath it (a root that cannot be locked, a state file that cannot be read or replaced).
inline constexpr std::int32_t ioErr = -36;

// One line in the system log of the services in force, "CALL failed: REASON", so the reason a failure
// value cannot carry is not lost; the standard error when no services are installed. Never throws.
void logFailure(const char* call, const std::exception& reason) noexcept;

// Runs `body`, and answers as the macOS namesake `call` answers a failure (`failed`: an error code,
// nothing, false or 0) when the simulated Mac fails underneath it, with the reason logged: a service
// never throws past the caller's own error path.
template <typename Body>
std::invoke_result_t<Body> answerOrFail(const char* call, std::invoke_result_t<Body> failed, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& reason) {
        logFailure(call, reason);
        return failed;
    }
}

// The same for a call that answers nothing: the failure is only logged.
template <typename Body>
void doOrLog(const char* call, Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& reason) {
        logFailure(call, reason);
    }
}

} // namespace platform::simulated
