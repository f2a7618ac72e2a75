/*
 * Takes a snapshot of the preference folder's files whose names match the global domain file in
 * any letter case, holding each open and recording its status. unchanged() builds a second
 * snapshot of the same folder and compares both lists pair by pair on name, device, inode, size,
 * and modification and change times. A file that was added, removed or replaced makes the
 * snapshots differ.
 */
#include "GlobalDomainFiles.h"

#include <algorithm>
#include <fcntl.h>

namespace {

#ifdef O_PATH
constexpr int holdOnly = O_PATH; // reads nothing and needs no permission
#else
// Without O_PATH the file is opened for reading, so a file the process may not read fails to open
// and is left out, as if gone.
constexpr int holdOnly = O_RDONLY;
#endif

bool isGlobalDomainFile(std::string name) {
    // Only A to Z are lowered, byte by byte, so ".GlobalPreferences.plist" matches while non-ASCII
    // bytes must match exactly.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return name == ".globalpreferences.plist";
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

GlobalDomainFiles::GlobalDomainFiles(std::filesystem::path preferencesFolder)
    : folder_(std::move(preferencesFolder)) {
    std::error_code error;
    // With the error_code overload, a missing or unreadable folder yields an empty snapshot
    // instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        std::string name = entry.path().filename().string();
        if (!isGlobalDomainFile(name))
            continue;
        Held held{
            std::move(name), platform::Descriptor(::open(entry.path().c_str(), holdOnly | O_CLOEXEC)), {}};
        if (held.file.isOpen() && ::fstat(held.file.get(), &held.status) == 0)
            files_.push_back(std::move(held)); // one gone already counts as gone
    }
    // Sorting by name lets unchanged() pair files by position, whatever order the folder lists
    // them in.
    std::sort(files_.begin(), files_.end(), [](const Held& a, const Held& b) { return a.name < b.name; });
}

bool GlobalDomainFiles::unchanged() const {
    const GlobalDomainFiles now(folder_);
    // The four-iterator form also answers false when the counts differ. Two empty snapshots
    // compare equal.
    return std::equal(files_.begin(), files_.end(), now.files_.begin(), now.files_.end(),
                      [](const Held& before, const Held& after) {
                          const struct stat &a = before.status, &b = after.status;
                          return before.name == after.name && a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
                                 a.st_size == b.st_size && sameTime(a.st_mtim, b.st_mtim) &&
                                 sameTime(a.st_ctim, b.st_ctim);
                      });
}
