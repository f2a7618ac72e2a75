#pragma once

#include <filesystem>
#include <sys/types.h>

namespace testsupport {

// How another process holds the lock.
enum class Holding {
    // An exclusive flock of flock(1), which keeps it to itself: nothing it starts inherits it.
    Exclusive,
    // Two shared flocks, on two opens of the file, by one process (sleep(1) once they are taken): one
    // process, listed twice in /proc/locks.
    SharedTwice,
};

// A flock on a file, held by another process from the constructor's return until the object goes, or for
// a minute at most.
class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& file, Holding holding = Holding::Exclusive);
    ~HeldLock();

    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // The holder's process id.
    pid_t holder() const { return holder_; }

private:
    pid_t holder_ = -1;
};

} // namespace testsupport
