/*
 * Resolves paths inside the simulated Mac's root one name at a time with openat and O_NOFOLLOW,
 * following each link by hand so that neither a link nor ".." can lead outside the root. The
 * constructor keeps the item's containing folder open as a descriptor, together with the item's
 * last name. type, openFile, openFolder and entries then act relative to that descriptor, so a
 * path changed above it cannot redirect them. When a folder on the way is missing, the constructor
 * records why and where, and the open calls return a closed descriptor with errno set to that
 * reason. makeFolder and removeItem build on this walk, and removeTree deletes without recursion.
 */
#include "RootItem.h"

#include "RootPaths.h"
#include "platform/RuntimeError.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::simulated {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in one lookup before it calls them a loop.
constexpr int mostLinks = 40;

// The names a path walks through, without the empty and "." ones.
std::deque<std::string> stepsOf(const fs::path& path) {
    // relative_path drops a leading "/", and a trailing "/" yields an empty part that is skipped.
    // For example, "/a/./b/" gives "a", "b". Any ".." is kept for the walk to handle.
    std::deque<std::string> steps;
    for (const fs::path& part : path.relative_path()) {
        std::string name = part.string();
        if (!name.empty() && name != ".")
            steps.push_back(std::move(name));
    }
    return steps;
}

// An empty list gives an empty path, which callers read as the root itself.
fs::path joined(const std::vector<std::string>& names) {
    fs::path path;
    for (const std::string& name : names)
        path /= name;
    return path;
}

// EXDEV is the error number, as for an operation that crosses file systems.
[[noreturn]] void leadsOut(const fs::path& link, const std::string& target) {
    throw RuntimeError("Link out of the simulated Mac: " + link.string() + " -> " + target, EXDEV);
}

[[noreturn]] void notARegularFile(const fs::path& item) {
    throw RuntimeError("Not a regular file: " + item.string(), EINVAL);
}

std::filesystem::file_type typeOf(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG:
        return fs::file_type::regular;
    case S_IFDIR:
        return fs::file_type::directory;
    case S_IFLNK:
        return fs::file_type::symlink;
    case S_IFIFO:
        return fs::file_type::fifo;
    case S_IFSOCK:
        return fs::file_type::socket;
    case S_IFCHR:
        return fs::file_type::character;
    case S_IFBLK:
        return fs::file_type::block;
    default:
        return fs::file_type::unknown;
    }
}

// Deletes one item of the folder and, for a folder, everything in it, with no link followed. Kept
// iterative, one open folder per level, so no depth of folders can run the stack out.
bool removeTree(int parent, const std::string& name) {
    // Each level keeps its folder open so that its children are unlinked relative to it, and keeps
    // the names still to delete in `left`.
    struct Emptying {
        Descriptor folder;
        std::string name;
        std::vector<std::string> left;
    };
    std::vector<Emptying> levels;
    bool whole = true;
    // What cannot be opened as a folder without following links (a file, a link, a folder closed
    // to us) is unlinked as a non-folder. A failure only clears `whole`, and the walk goes on.
    const auto take = [&](int folder, const std::string& item) {
        Descriptor inner(::openat(folder, item.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const std::optional<std::vector<FolderEntry>> entries =
            inner.isOpen() ? entriesOf(inner.get()) : std::nullopt;
        if (!entries) {
            whole = ::unlinkat(folder, item.c_str(), 0) == 0 && whole;
            return;
        }
        std::vector<std::string> names;
        for (const FolderEntry& entry : *entries)
            names.push_back(entry.name);
        levels.push_back({std::move(inner), item, std::move(names)});
    };
    take(parent, name);
    // Depth first, one child at a time. For a/{b/c, d}: a is listed, d is unlinked, b is listed, c
    // is unlinked, then b and finally a are removed once their lists are empty.
    while (!levels.empty()) {
        if (!levels.back().left.empty()) {
            const std::string next = std::move(levels.back().left.back());
            levels.back().left.pop_back();
            take(levels.back().folder.get(), next);
            continue;
        }
        const std::string emptied = std::move(levels.back().name);
        levels.pop_back();
        const int holder = levels.empty() ? parent : levels.back().folder.get();
        // The call comes before `&& whole`, so an earlier failure never skips the removal.
        whole = ::unlinkat(holder, emptied.c_str(), AT_REMOVEDIR) == 0 && whole;
    }
    return whole;
}

} // namespace

RootItem::RootItem(const Layout& layout, const fs::path& path, LastLink last, bool makeFolders)
    : root_(layout.root())
    , path_(insideRoot(layout, path)) {
    // The folders walked through, the root first, and the name of each after the root.
    std::vector<Descriptor> folders;
    // The root itself is opened following links, since the root may be a link to its real folder.
    folders.emplace_back(::open(layout.root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::string> names;
    std::deque<std::string> steps = stepsOf(path_.lexically_relative(layout.root()));
    // A folder on the way is missing: the item has no folder, and lies where its path says.
    const auto missingFolder = [&](int number) {
        folderError_ = number;
        names.insert(names.end(), steps.begin(), steps.end());
        reached_ = joined(names);
        name_ = names.empty() ? "." : names.back();
    };
    if (!folders.back().isOpen()) {
        missingFolder(errno);
        return;
    }

    fs::path link; // the latest link followed, named when a ".." of its target climbs out
    std::string target;
    int links = 0;
    while (!steps.empty()) {
        std::string step = std::move(steps.front());
        steps.pop_front();
        // ".." leaves the folder last entered; at the root it is refused and names the link whose
        // target climbed out.
        if (step == "..") {
            if (folders.size() == 1)
                leadsOut(link, target);
            folders.pop_back();
            names.pop_back();
            continue;
        }
        const int here = folders.back().get();
        const bool atLast = steps.empty();
        // O_PATH with O_NOFOLLOW opens a link itself, so the fstat below sees the link and not its
        // target.
        Descriptor next(::openat(here, step.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        // Only folders on the way are made, never the last name. EEXIST is tolerated because
        // another process may make the folder in between, and the step is then retried.
        if (!next.isOpen() && errno == ENOENT && makeFolders && !atLast) {
            if (::mkdirat(here, step.c_str(), 0777) != 0 && errno != EEXIST)
                throw RuntimeError("Cannot create the folder " +
                                       (layout.root() / joined(names) / step).string() + ": " +
                                       std::strerror(errno),
                                   errno);
            steps.push_front(std::move(step));
            continue;
        }
        struct stat status {};
        const bool opened = next.isOpen() && ::fstat(next.get(), &status) == 0;
        // errno is saved before any later call can change it.
        const int number = errno;
        // The step is put back so reached_ still names it.
        if (!opened && !atLast) {
            steps.push_front(std::move(step));
            missingFolder(number);
            return;
        }
        // Links are followed at every folder on the way, and at the last name only with
        // LastLink::Follow.
        if (opened && S_ISLNK(status.st_mode) && (!atLast || last == LastLink::Follow)) {
            // The count covers the whole walk, so a loop spread over several links also ends with
            // ELOOP after 40.
            if (++links > mostLinks)
                throw RuntimeError("Too many levels of links: " + path_.string(), ELOOP);
            link = layout.root() / joined(names) / step;
            // With an empty name, readlinkat on an O_PATH descriptor reads the link that
            // descriptor stands for.
            const std::optional<std::string> held = linkTarget(next.get(), ""); // the link itself
            if (!held)
                throw RuntimeError("Cannot read the link " + link.string() + ": " + std::strerror(errno),
                                   errno);
            target = *held;
            // An absolute target must lie under the root or under the root's real folder. For
            // example, with root /r, the target /r/x/y restarts the walk from the root with the
            // steps x, y.
            if (fs::path(target).is_absolute()) {
                std::optional<fs::path> within = relativeTo(layout.root(), target);
                if (!within)
                    within = relativeTo(realFolder(layout.root()), target);
                if (!within)
                    leadsOut(link, target);
                folders.resize(1);
                names.clear();
                const std::deque<std::string> more = stepsOf(*within);
                steps.insert(steps.begin(), more.begin(), more.end());
            } else {
                const std::deque<std::string> more = stepsOf(target);
                steps.insert(steps.begin(), more.begin(), more.end());
            }
            continue;
        }
        // The last name is not required to exist, so the caller can still create it through
        // folder_.
        if (atLast) {
            // The item itself: it may be missing, or closed to us; its folder tells.
            names.push_back(std::move(step));
            reached_ = joined(names);
            name_ = names.back();
            folder_ = std::move(folders.back());
            return;
        }
        // A non-folder in the middle of the path is treated like a missing folder with ENOTDIR.
        if (!S_ISDIR(status.st_mode)) {
            steps.push_front(std::move(step));
            missingFolder(ENOTDIR);
            return;
        }
        folders.push_back(std::move(next));
        names.push_back(std::move(step));
    }
    // Every step taken, the item is the folder the walk ended in: the root, or where a link led.
    reached_ = joined(names);
    // Here name_ is ".", so type and openFolder act on folder_ itself.
    name_ = ".";
    folder_ = std::move(folders.back());
}

fs::path RootItem::realPath() const {
    const fs::path root = realFolder(root_);
    // Built from the root's real folder, so a root that is a link gives the real location.
    return reached_.empty() ? root : root / reached_;
}

std::optional<fs::file_type> RootItem::type() const {
    struct stat status {};
    // With AT_SYMLINK_NOFOLLOW, a last name that is a link kept with LastLink::Keep reports
    // symlink.
    if (!folder_.isOpen() || ::fstatat(folder_.get(), name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return typeOf(status.st_mode);
}

Descriptor RootItem::openFile(int flags, mode_t mode) const {
    if (!folder_.isOpen()) {
        errno = folderError_;
        return Descriptor();
    }
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. A missing file without
    // O_CREAT returns a closed descriptor with errno set, and does not throw.
    Descriptor file(
        ::openat(folder_.get(), name_.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
    // A link (O_NOFOLLOW), a socket or a FIFO without a reader (ENXIO), a folder opened for writing.
    if (!file.isOpen() && (errno == ELOOP || errno == ENXIO || errno == EISDIR))
        notARegularFile(path_);
    struct stat status {};
    // Whatever opens but is no regular file, such as a device or a folder opened read-only, is
    // refused after the open.
    if (file.isOpen() && (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)))
        notARegularFile(path_);
    return file;
}

Descriptor RootItem::openFolder() const {
    if (!folder_.isOpen()) {
        errno = folderError_;
        return Descriptor();
    }
    return Descriptor(
        ::openat(folder_.get(), name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::optional<std::vector<FolderEntry>> RootItem::entries() const {
    const Descriptor opened = openFolder();
    return opened.isOpen() ? entriesOf(opened.get()) : std::nullopt;
}

std::optional<std::vector<FolderEntry>> entriesOf(int folder) {
    // "." is reopened so that the DIR stream owns a descriptor of its own and the caller's
    // descriptor stays open.
    Descriptor listed(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* const stream = listed.isOpen() ? ::fdopendir(listed.get()) : nullptr;
    if (stream == nullptr)
        return std::nullopt;
    listed.release(); // the stream owns it now
    const std::unique_ptr<DIR, int (*)(DIR*)> closing(stream, ::closedir);
    std::vector<FolderEntry> entries;
    for (;;) {
        // errno is cleared so that a null from readdir can be told apart: end of folder or a read
        // error.
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (entry == nullptr)
            break;
        const std::string name = entry->d_name;
        struct stat status {};
        // An entry gone since it was listed is left out.
        if (name != "." && name != ".." &&
            ::fstatat(::dirfd(stream), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            entries.push_back({name, typeOf(status.st_mode)});
    }
    if (errno != 0)
        return std::nullopt;
    return entries;
}

std::optional<fs::file_type> typeInRoot(const Layout& layout, const fs::path& path) {
    return RootItem(layout, path, LastLink::Follow).type();
}

std::optional<std::string> linkTarget(int folder, const std::string& name) {
    std::string target(256, '\0');
    for (;;) {
        // A result as long as the buffer may be cut short, so the buffer doubles until the target
        // fits. For example, a 300-byte target fills 256, then fits in 512 and is resized to 300.
        const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
        if (length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

void makeFolder(const Layout& layout, const fs::path& folder) {
    // Passing true creates every missing folder above the last name; the last name is made here.
    const RootItem item(layout, folder, LastLink::Follow, true);
    int number = item.folderError();
    if (item.folder() >= 0) {
        if (::mkdirat(item.folder(), item.name().c_str(), 0777) == 0)
            return;
        number = errno;
        // An existing folder counts as success, so concurrent callers do not fail.
        if (item.type() == fs::file_type::directory)
            return;
    }
    throw RuntimeError("Cannot create the folder " + item.path().string() + ": " + std::strerror(number),
                       number);
}

bool removeItem(const Layout& layout, const fs::path& path) {
    const RootItem item(layout, path, LastLink::Keep);
    // LastLink::Keep removes a link itself rather than its target. The root (name ".") and an
    // unreachable item are never removed, and false is returned for them.
    return item.folder() >= 0 && item.name() != "." && removeTree(item.folder(), item.name());
}

} // namespace platform::simulated
