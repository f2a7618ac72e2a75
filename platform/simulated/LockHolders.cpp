#include "LockHolders.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace platform::simulated {
namespace {

std::string processName(long pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "" : " (" + name + ")";
}

// The pids that /proc/locks gives for flocks on this device and inode. A line with "->" is a waiter, not
// a holder: "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234567 0 EOF".
std::vector<long> holderPids(const struct stat& file) {
    std::vector<long> pids;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, kind, mode, access, where;
        long pid = 0;
        if (!(words >> number >> kind) || kind != "FLOCK" || !(words >> mode >> access >> pid >> where))
            continue;
        unsigned deviceMajor = 0, deviceMinor = 0;
        unsigned long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%lu", &deviceMajor, &deviceMinor, &inode) == 3 && pid > 0 &&
            deviceMajor == major(file.st_dev) && deviceMinor == minor(file.st_dev) && inode == file.st_ino &&
            std::find(pids.begin(), pids.end(), pid) == pids.end()) // one lock may be listed more than once
            pids.push_back(pid);
    }
    return pids;
}

} // namespace

std::string lockHolders(int descriptor) {
    struct stat file {};
    if (::fstat(descriptor, &file) != 0)
        return "";
    std::string holders;
    for (const long pid : holderPids(file))
        holders += (holders.empty() ? "process " : ", process ") + std::to_string(pid) + processName(pid);
    return holders;
}

} // namespace platform::simulated
