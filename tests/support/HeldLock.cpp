#include "HeldLock.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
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

// flock(1) holding it for a minute, in a process group of its own, so that its sleep goes with it.
pid_t startFlock(const std::filesystem::path& file) {
    std::string words[] = {"flock", "--close", "--exclusive", file.string(), "sleep", "60"};
    char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(),
                    words[4].data(), words[5].data(), nullptr};
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    pid_t holder = -1;
    const int started = ::posix_spawnp(&holder, "flock", nullptr, &attributes, argv, environ);
    ::posix_spawnattr_destroy(&attributes);
    if (started != 0)
        throw std::runtime_error("cannot start flock");
    return holder;
}

// A process that opens the file twice, takes a shared flock on each open, and becomes sleep(1), which
// keeps both. Only calls that are safe after a fork run in the child.
pid_t startTwiceSharedHolder(const std::filesystem::path& file) {
    std::string words[] = {"sleep", "60"};
    char* argv[] = {words[0].data(), words[1].data(), nullptr};
    const pid_t holder = ::fork();
    if (holder == -1)
        throw std::runtime_error("cannot fork");
    if (holder == 0) {
        ::setpgid(0, 0); // its own group, as set below too, whichever runs first
        const int first = ::open(file.c_str(), O_RDONLY);
        const int second = ::open(file.c_str(), O_RDONLY);
        if (first == -1 || second == -1 || ::flock(first, LOCK_SH) != 0 || ::flock(second, LOCK_SH) != 0)
            ::_exit(1);
        ::execvp(argv[0], argv);
        ::_exit(127);
    }
    ::setpgid(holder, holder);
    return holder;
}

std::string nameOf(pid_t process) {
    std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace

HeldLock::HeldLock(const std::filesystem::path& file, Holding holding)
    : holder_(holding == Holding::Exclusive ? startFlock(file) : startTwiceSharedHolder(file)) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The shared holder locks before it becomes sleep: its name is the one to wait for.
    while (!lockedElsewhere(file) || (holding == Holding::SharedTwice && nameOf(holder_) != "sleep")) {
        if (std::chrono::steady_clock::now() > deadline || ::waitpid(holder_, nullptr, WNOHANG) != 0)
            throw std::runtime_error("the holder did not take " + file.string());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

HeldLock::~HeldLock() {
    ::kill(-holder_, SIGTERM);
    ::waitpid(holder_, nullptr, 0);
}

} // namespace testsupport
