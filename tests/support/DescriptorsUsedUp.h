#pragma once

#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// For as long as it lives, this process may open no further descriptor: its limit is lowered to the lowest
// free one. A real limit, the one that also binds root (which the process-count limit does not), and the
// first thing a shell run needs is a pipe.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp() {
        ::getrlimit(RLIMIT_NOFILE, &previous_);
        const int lowestFree = ::dup(STDIN_FILENO);
        ::close(lowestFree);
        rlimit lowered = previous_;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorsUsedUp() { ::setrlimit(RLIMIT_NOFILE, &previous_); }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

private:
    rlimit previous_{};
};

} // namespace testsupport
