#include "FileLock.h"

#include "platform/RuntimeError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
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

[[noreturn]] void fail(const std::filesystem::path& path, int number) {
    throw RuntimeError("Cannot lock " + path.string() + ": " + std::strerror(number), number);
}

} // namespace

RootLock::RootLock(const Layout& layout)
    : path_(layout.lockFile()) {
    Held& held = heldLocks()[path_];
    if (held.depth > 0) {
        ++held.depth;
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    const int descriptor = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        const int number = errno;
        heldLocks().erase(path_);
        fail(path_, number);
    }
    while (::flock(descriptor, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        const int number = errno;
        ::close(descriptor);
        heldLocks().erase(path_);
        fail(path_, number);
    }
    held = Held{descriptor, 1};
}

RootLock::~RootLock() {
    const auto found = heldLocks().find(path_);
    if (--found->second.depth > 0)
        return;
    ::close(found->second.descriptor); // closing the last descriptor releases the lock
    heldLocks().erase(found);
}

} // namespace platform::simulated
