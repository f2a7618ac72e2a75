#pragma once

#include "Layout.h"

#include <chrono>
#include <string>

namespace platform::simulated {

// How long a writer waits for the root's lock before it gives up. Writers hold it for milliseconds, so even
// many at once on a busy machine stay far below it; a process stuck while holding it is told within a time a
// person waits.
inline constexpr std::chrono::seconds lockWaitBound{10};

// The root's one writer lock (flock on simmac/lock), held for the object's lifetime. Every change to a
// preference file or to the state file happens under it, so concurrent tools never lose each other's
// writes. Re-entrant within a process, so a holder may call a store that takes it again.
class RootLock {
public:
    // Waits until the lock is ours, for up to lockWaitBound. Throws RuntimeError saying what is wrong with
    // the root (or naming the lock file) when it cannot be taken: the lock file is reached as RootItem
    // reaches it, and must be a regular file. Past the bound the error names the lock file and, when the
    // system tells, who holds it.
    explicit RootLock(const Layout& layout);
    ~RootLock();

    RootLock(const RootLock&) = delete;
    RootLock& operator=(const RootLock&) = delete;

private:
    std::filesystem::path path_;
};

// Whether the descriptor still stands for the item of this name in the folder (AT_FDCWD: a path), which
// may have been replaced or removed since it was opened. With false, errno is 0 when it was, and otherwise
// tells what kept us from telling.
bool stillAt(int descriptor, int folder, const std::string& name);

} // namespace platform::simulated
