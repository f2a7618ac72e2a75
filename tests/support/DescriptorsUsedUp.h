#pragma once

#include "ScopedLimit.h"
#include "platform/RuntimeError.h"

#include <string>
#include <unistd.h>

namespace testsupport {

// The sanitizers check each new pair of object and type with a pipe of their own: with no descriptor to be
// had, a whole click or build meets checks it cannot make, and only the shell's own run can be tried.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitizersNeedDescriptors = true;
#elif defined(__has_feature)
inline constexpr bool sanitizersNeedDescriptors = __has_feature(address_sanitizer);
#else
inline constexpr bool sanitizersNeedDescriptors = false;
#endif

// For as long as it lives, this process may open `left` more descriptors (one by default, not two): its
// limit is lowered to just above the lowest free ones. A real limit, the one that also binds root (which the
// process-count limit does not), and the first thing a shell run needs is a pipe, two at once.
class DescriptorsUsedUp {
public:
    explicit DescriptorsUsedUp(int left = 1)
        : limit_(RLIMIT_NOFILE, readied(left)) {}

private:
    // The limit that leaves `left` descriptors, once the run-time error's checks (above) have been made
    // while they still can be, by one thrown and caught.
    static rlim_t readied(int left) {
        try {
            throw platform::RuntimeError("checked", 1);
        } catch (const platform::RuntimeError& error) {
            [[maybe_unused]] const std::string checked = error.what() + std::to_string(error.number());
        }
        const int lowestFree = ::dup(STDIN_FILENO);
        ::close(lowestFree);
        return static_cast<rlim_t>(lowestFree + left);
    }

    ScopedLimit limit_;
};

} // namespace testsupport
