#include "FileLock.h"

#include "LockHolders.h"
#include "RootFolder.h"
#include "RootItem.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform::simulated {
namespace {

struct Held {
    Descriptor descriptor;
    int depth = 0;
};

// Locks this process holds, by lock-file path. flock on a second descriptor of the same file would wait
// for the first one forever, hence the count.
std::map<std::filesystem::path, Held>& heldLocks() {
    static std::map<std::filesystem::path, Held> held;
    return held;
}

[[noreturn]] void fail(const Layout& layout, int number) {
    const std::string problem = rootProblem(layout);
    throw RuntimeError(problem.empty()
                           ? "Cannot lock " + layout.lockFile().string() + ": " + std::strerror(number)
                           : problem,
                       number);
}

[[noreturn]] void timedOut(const Layout& layout, int descriptor) {
    const std::string holders = lockHolders(descriptor);
    throw RuntimeError("Timed out after " + std::to_string(lockWaitBound.count()) +
                           " seconds waiting for the lock " + layout.lockFile().string() +
                           (holders.empty() ? "" : ", held by " + holders),
                       ETIMEDOUT);
}

// Takes the lock on the descriptor before the deadline: 0, or the errno of the failure (ETIMEDOUT when the
// deadline passed). Only another holder is worth waiting for; any other failure is answered at once.
// flock has no timed wait, so it is tried again after pauses that grow from a millisecond, which keeps a
// short wait short without spinning.
int lockBefore(int descriptor, std::chrono::steady_clock::time_point deadline) {
    constexpr std::chrono::milliseconds longestPause{32};
    std::chrono::milliseconds pause{1};
    for (;;) {
        if (std::chrono::steady_clock::now() >= deadline)
            return ETIMEDOUT;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return 0;
        const int number = errno;
        if (number != EWOULDBLOCK && number != EINTR)
            return number;
        if (number == EWOULDBLOCK) {
            std::this_thread::sleep_for(pause); // resumed after a signal's handler
            pause = std::min(pause * 2, longestPause);
        }
    }
}

// Whether the descriptor, locked, is still the root's lock file. A reset puts a new root, with its own
// lock file, in place of the old one while we wait: that is false, and the lock is to be taken anew. What
// keeps us from telling (no descriptor left to reach the file again …) fails at once.
bool stillTheLockFile(const Layout& layout, int descriptor) {
    const RootItem now(layout, layout.lockFile(), LastLink::Follow);
    if (now.folder() < 0)
        fail(layout, now.folderError());
    if (stillAt(descriptor, now.folder(), now.name()))
        return true;
    if (errno != 0)
        fail(layout, errno);
    return false;
}

// A descriptor of the lock file, holding the lock. Every try, the first and those after a reset, waits
// against the one deadline.
Descriptor lockedDescriptor(const Layout& layout) {
    const auto deadline = std::chrono::steady_clock::now() + lockWaitBound;
    for (;;) {
        Descriptor descriptor =
            RootItem(layout, layout.lockFile(), LastLink::Follow).openFile(O_RDWR | O_CREAT, 0600);
        if (!descriptor.isOpen())
            fail(layout, errno);
        if (const int number = lockBefore(descriptor.get(), deadline); number == ETIMEDOUT)
            timedOut(layout, descriptor.get());
        else if (number != 0)
            fail(layout, number);
        if (stillTheLockFile(layout, descriptor.get()))
            return descriptor;
    }
}

} // namespace

bool stillAt(int descriptor, int folder, const std::string& name) {
    struct stat opened {};
    struct stat current {};
    if (::fstat(descriptor, &opened) != 0)
        return false;
    if (::fstatat(folder, name.c_str(), &current, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            errno = 0; // removed
        return false;
    }
    errno = 0;
    return opened.st_dev == current.st_dev && opened.st_ino == current.st_ino;
}

RootLock::RootLock(const Layout& layout)
    : path_(layout.lockFile()) {
    Held& held = heldLocks()[path_];
    if (held.depth > 0) {
        ++held.depth;
        return;
    }
    try {
        held = Held{lockedDescriptor(layout), 1};
    } catch (...) {
        heldLocks().erase(path_);
        throw;
    }
}

RootLock::~RootLock() {
    const auto found = heldLocks().find(path_);
    if (--found->second.depth > 0)
        return;
    heldLocks().erase(found); // closing the last descriptor releases the lock
}

} // namespace platform::simulated
