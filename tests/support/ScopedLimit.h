#pragma once

#include <sys/resource.h>

namespace testsupport {

// For as long as it lives, this process's soft limit of the resource is `value`; the limit it had comes
// back after.
class ScopedLimit {
public:
    ScopedLimit(int resource, rlim_t value)
        : resource_(resource) {
        ::getrlimit(resource_, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = value;
        ::setrlimit(resource_, &lowered);
    }
    ~ScopedLimit() { ::setrlimit(resource_, &previous_); }
    ScopedLimit(const ScopedLimit&) = delete;
    ScopedLimit& operator=(const ScopedLimit&) = delete;

private:
    int resource_;
    rlimit previous_{};
};

} // namespace testsupport
