#include "RootFolder.h"

#include "AtomicFile.h"
#include "FileLock.h"
#include "RootItem.h"
#include "RootPaths.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace platform::simulated {
namespace {

namespace fs = std::filesystem;

constexpr const char* markText = "Orvenil simulated Mac\n";

bool hasMark(const fs::path& root) {
    try {
        const Layout layout(root);
        return readWholeFile(layout, layout.markFile()) == markText;
    } catch (const RuntimeError&) {
        return false; // unreadable, not a file, or simmac is no folder: not a mark
    }
}

void writeMark(const Layout& layout) {
    writeFileAtomically(layout, layout.markFile(), markText);
}

// Why the path cannot be a root: a link to nothing, or something other than a folder. None for a folder
// or nothing at all.
std::optional<std::string> notAFolder(const fs::path& root) {
    std::error_code error;
    const fs::file_status link = fs::symlink_status(root, error);
    const fs::file_status target = fs::status(root, error);
    if (!fs::exists(link) || fs::is_directory(target))
        return std::nullopt;
    if (fs::is_symlink(link) && !fs::exists(target))
        return "The simulated Mac's root is a link to a missing folder: " + root.string() + " -> " +
               fs::read_symlink(root, error).string();
    return "The simulated Mac's root is not a folder: " + root.string();
}

// The folders that seeding makes and that every part of the simulated Mac relies on.
std::vector<fs::path> essentialFolders(const Layout& layout) {
    return {layout.applications(), layout.coreServices(), layout.preferences()};
}

std::string buildPrefix(const fs::path& root) {
    return "." + root.filename().string() + ".new-";
}

// Removes a build with its mark last: a removal cut short leaves it known as ours. Nothing is followed out
// of it; what cannot go is left for the next reset.
void removeMarked(const fs::path& folder) noexcept {
    try {
        const Layout layout(folder);
        for (const fs::path& each : {layout.root(), layout.simmacFolder()}) {
            const auto entries = RootItem(layout, each, LastLink::Keep).entries();
            for (const FolderEntry& entry : entries.value_or(std::vector<FolderEntry>())) {
                const fs::path path = each / entry.name;
                if (path != layout.simmacFolder() && path != layout.markFile())
                    removeItem(layout, path);
            }
        }
        removeItem(layout, layout.simmacFolder());
        ::rmdir(folder.c_str());
    } catch (const RuntimeError&) {
        // A link put in the way meanwhile.
    }
}

// Whether the folder holds nothing, or no more than a build killed while writing its mark leaves: the
// simmac folder, empty or with the mark's temporary file.
bool holdsAtMostAnUnwrittenMark(const fs::path& build) {
    const Layout layout(build);
    const std::string markTemporary = "." + layout.markFile().filename().string() + ".";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(build, error)) {
        if (entry.path() != layout.simmacFolder() || !entry.is_directory(error))
            return false;
    }
    if (error)
        return false;
    for (const auto& entry : fs::directory_iterator(layout.simmacFolder(), error)) {
        if (!entry.path().filename().string().starts_with(markTemporary))
            return false;
    }
    return !error || error == std::errc::no_such_file_or_directory;
}

// Builds of this root that no process is making any longer: nobody holds their lock. Only what carries
// the mark, or no more than an unwritten one, is ours to remove.
void removeAbandonedBuilds(const fs::path& root) {
    const std::string prefix = buildPrefix(root);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root.parent_path(), error)) {
        const fs::path build = entry.path();
        if (!build.filename().string().starts_with(prefix) || !fs::is_directory(entry.symlink_status(error)))
            continue;
        const Descriptor descriptor(::open(build.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (descriptor.isOpen() && ::flock(descriptor.get(), LOCK_EX | LOCK_NB) == 0 &&
            stillAt(descriptor.get(), AT_FDCWD, build) &&
            (hasMark(build) || holdsAtMostAnUnwrittenMark(build)))
            removeMarked(build);
    }
}

// A part of the root that permissions or the like keep us from reading: said so, rather than taken for a
// foreign folder that someone might then reset for nothing.
void requireReadable(const fs::path& item, const std::error_code& error) {
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        throw RuntimeError("Cannot read the simulated Mac's root: " + item.string() + ": " +
                               std::strerror(error.value()),
                           error.value());
}

[[noreturn]] void cannotCreate(const fs::path& root, int number) {
    throw RuntimeError("Cannot create the simulated Mac in " + root.string() + ": " + std::strerror(number),
                       number);
}

// A new build folder beside the root, locked. A process that removes abandoned builds may take one in
// the moment between its making and its locking: then another is made, rather than waiting on that one.
// Any other failure is no such race and ends the making at once.
RootBuild::Folder newBuildFolder(const fs::path& root) {
    std::error_code error;
    fs::create_directories(root.parent_path(), error);
    if (error)
        cannotCreate(root, error.value());
    removeAbandonedBuilds(root);
    for (;;) {
        std::string path = (root.parent_path() / (buildPrefix(root) + "XXXXXX")).string();
        if (::mkdtemp(path.data()) == nullptr)
            cannotCreate(root, errno);
        Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const bool locked = descriptor.isOpen() && ::flock(descriptor.get(), LOCK_EX | LOCK_NB) == 0;
        if (locked && stillAt(descriptor.get(), AT_FDCWD, path))
            return {path, std::move(descriptor)};
        // Taken (EWOULDBLOCK) or already removed (ENOENT, or 0 from stillAt) by that other process.
        if (errno != 0 && errno != EWOULDBLOCK && errno != ENOENT) {
            const int number = errno;
            ::rmdir(path.c_str()); // ours, and still empty
            cannotCreate(root, number);
        }
    }
}

} // namespace

RootUse useOfRoot(const Layout& layout) {
    const fs::path& root = layout.root();
    if (const std::optional<std::string> problem = notAFolder(root))
        throw RuntimeError(*problem);
    if (hasMark(root))
        return RootUse::Ours;
    std::error_code error;
    const bool vacant = !fs::exists(root, error) || fs::is_empty(root, error);
    requireReadable(root, error);
    if (vacant)
        return RootUse::Vacant;
    const bool hasState = fs::is_regular_file(layout.stateFile(), error);
    requireReadable(layout.stateFile(), error);
    if (!hasState)
        throw RuntimeError("Not a simulated Mac, and not empty: " + root.string());
    RootLock lock(layout);
    writeMark(layout);
    return RootUse::Ours;
}

void requireComplete(const Layout& layout) {
    std::error_code error;
    for (const fs::path& folder : essentialFolders(layout)) {
        if (!fs::is_directory(folder, error))
            throw RuntimeError("Incomplete simulated Mac in " + layout.root().string() + ": " +
                               folder.lexically_relative(layout.root()).string() +
                               " is missing; run `simmac init` to reset it");
    }
}

bool standsWhole(const Layout& layout) {
    std::error_code error;
    const std::vector<fs::path> folders = essentialFolders(layout);
    return hasMark(layout.root()) && fs::is_regular_file(layout.stateFile(), error) &&
           std::all_of(folders.begin(), folders.end(),
                       [&](const fs::path& folder) { return fs::is_directory(folder, error); });
}

std::string rootProblem(const Layout& layout) {
    const fs::path& root = layout.root();
    std::error_code error;
    if (const std::optional<std::string> problem = notAFolder(root))
        return *problem;
    if (!fs::exists(root, error))
        return "The simulated Mac's root does not exist: " + root.string();
    if (::access(root.c_str(), W_OK | X_OK) != 0)
        return "The simulated Mac's root is not writable: " + root.string() + ": " + std::strerror(errno);
    if (!fs::is_directory(layout.simmacFolder(), error))
        return "Incomplete simulated Mac in " + root.string() + ": " +
               layout.simmacFolder().lexically_relative(root).string() +
               " is missing; run `simmac init` to reset it";
    return "";
}

// A root that is a link to a folder is built beside that folder, so the link stays as the user made it.
RootBuild::RootBuild(const Layout& root)
    : root_(realFolder(root.root()))
    , folder_(newBuildFolder(root_))
    , layout_(folder_.path) {
    try {
        writeMark(layout_);
    } catch (...) {
        discard();
        throw;
    }
}

RootBuild::~RootBuild() {
    discard();
}

void RootBuild::discard() noexcept {
    removeMarked(folder_.path);
    folder_.descriptor.close();
}

bool RootBuild::fillVacantRoot() {
    // rename() replaces an empty folder, and refuses one that is no longer empty.
    if (::rename(folder_.path.c_str(), root_.c_str()) == 0)
        return true;
    if (errno == ENOTEMPTY || errno == EEXIST)
        return false;
    cannotCreate(root_, errno);
}

bool RootBuild::replaceRoot() {
    if (::renameat2(AT_FDCWD, folder_.path.c_str(), AT_FDCWD, root_.c_str(), RENAME_EXCHANGE) == 0) {
        // A process may be halfway through a path in the old root: it is kept inside the new one until the
        // next reset, and the one it kept in turn goes.
        const Layout replaced(root_);
        if (::rename(folder_.path.c_str(), replaced.previousRoot().c_str()) == 0)
            removeItem(replaced, Layout(replaced.previousRoot()).previousRoot());
        return true;
    }
    if (errno == ENOENT)
        return false;
    throw RuntimeError("Cannot reset the simulated Mac in " + root_.string() + ": " + std::strerror(errno),
                       errno);
}

} // namespace platform::simulated
