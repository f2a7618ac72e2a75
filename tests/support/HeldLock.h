#pragma once

#include <filesystem>
#include <sys/types.h>

namespace testsupport {

// An exclusive flock on a file, held by another process (flock(1), which keeps it to itself: nothing it
// starts inherits it) from the constructor's return until the object goes, or for a minute at most.
class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& file);
    ~HeldLock();

    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // The holder's process id.
    pid_t holder() const { return holder_; }

private:
    pid_t holder_ = -1;
};

} // namespace testsupport
