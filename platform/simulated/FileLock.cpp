#include "FileLock.h"

#include "RootFolder.h"
#include "platform/RuntimeError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::simulated {
namespace {

struct Held {
    int descriptor = -1;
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

// A descriptor of the lock file, holding the lock. A reset puts a new root, with its own lock file, in
// place of the old one: a lock won on a file that has been replaced meanwhile is given up and taken anew.
int lockedDescriptor(const Layout& layout) {
    const std::filesystem::path path = layout.lockFile();
    for (;;) {
        const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0)
            fail(layout, errno);
        int result = 0;
        while ((result = ::flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
        }
        const int number = errno;
        if (result == 0 && stillAt(descriptor, path))
            return descriptor;
        ::close(descriptor);
        if (result != 0)
            fail(layout, number);
    }
}

} // namespace

bool stillAt(int descriptor, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat current {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(path.c_str(), &current) == 0 &&
           opened.st_dev == current.st_dev && opened.st_ino == current.st_ino;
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
    ::close(found->second.descriptor); // closing the last descriptor releases the lock
    heldLocks().erase(found);
}

} // namespace platform::simulated
