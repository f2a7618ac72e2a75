#include "HeldLock.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

// Whether another process holds a lock on the file: our own try would have to wait.
bool lockedElsewhere(const std::filesystem::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const bool locked =
        descriptor != -1 && ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (descriptor != -1)
        ::close(descriptor); // and with it a lock we took
    return locked;
}

} // namespace

HeldLock::HeldLock(const std::filesystem::path& file) {
    std::string words[] = {"flock", "--close", "--exclusive", file.string(), "sleep", "60"};
    char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(),
                    words[4].data(), words[5].data(), nullptr};
    // A process group of its own, so that its sleep goes with it.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    const int started = ::posix_spawnp(&holder_, "flock", nullptr, &attributes, argv, environ);
    ::posix_spawnattr_destroy(&attributes);
    if (started != 0)
        throw std::runtime_error("cannot start flock");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!lockedElsewhere(file)) {
        if (std::chrono::steady_clock::now() > deadline || ::waitpid(holder_, nullptr, WNOHANG) != 0)
            throw std::runtime_error("flock did not take " + file.string());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

HeldLock::~HeldLock() {
    ::kill(-holder_, SIGTERM);
    ::waitpid(holder_, nullptr, 0);
}

} // namespace testsupport
