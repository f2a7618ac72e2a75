#pragma once

#include "Layout.h"
#include "platform/Descriptor.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::simulated {

// One entry of a folder, with its kind as it is (a link is a link).
struct FolderEntry {
    std::string name;
    std::filesystem::file_type type;
};

// A link at the last step of a path: followed, as reading a file follows it, or taken as the item
// itself, as listing, deleting or replacing an item takes it.
enum class LastLink { Follow, Keep };

// One item of the root, reached from the root's own folder one step at a time. A link on the way is
// followed only while it stays in the root; one that leads out is refused. Every use of the item goes
// through the folder opened here, so no step can be swapped for a link between the check and the use.
// This is how the simulated Mac reaches every file of its root.
class RootItem {
public:
    // Throws RuntimeError for a path outside the root (see insideRoot), for a link on the way that leads
    // out of it (naming the link and where it leads) and for links that go round in a loop. A folder
    // missing on the way is no error: the item then has no folder. With `makeFolders`, the folders
    // missing on the way are made.
    RootItem(const Layout& layout, const std::filesystem::path& path, LastLink last,
             bool makeFolders = false);

    // The open folder that holds the item, or -1 when a folder on the way is missing.
    int folder() const { return folder_.get(); }
    // Why there is none (an errno: ENOENT, ENOTDIR …); 0 when there is one.
    int folderError() const { return folderError_; }
    // The item's name in that folder; "." for a folder reached as a whole (the root itself).
    const std::string& name() const { return name_; }
    // The item as the caller named it, for messages.
    const std::filesystem::path& path() const { return path_; }
    // Where it is in the root once the links on the way are followed, relative to the root.
    const std::filesystem::path& reached() const { return reached_; }
    // The same as a path of the machine with no link in it, for a program that opens by path.
    std::filesystem::path realPath() const;

    // The item's kind (a link at the last step kept as a link), or none when it is missing.
    std::optional<std::filesystem::file_type> type() const;

    // The item opened as a folder (a link, even to one, is not one), or not open, with errno set.
    Descriptor openFolder() const;

    // What the item holds when it is a folder, or none, with errno set, when it is missing, no folder, or
    // cannot be read.
    std::optional<std::vector<FolderEntry>> entries() const;

    // Opens the item (openat with `flags`), which must be a regular file: never through a link, and
    // without waiting, so a FIFO or a device cannot block. Throws RuntimeError naming the item when it is
    // anything but a regular file. Answers a descriptor that is not open, with errno set, when the item
    // (or a folder on its way) is missing or cannot be opened for a reason of its own.
    Descriptor openFile(int flags, mode_t mode = 0) const;

private:
    std::filesystem::path root_;
    std::filesystem::path path_;
    std::filesystem::path reached_;
    Descriptor folder_;
    int folderError_ = 0;
    std::string name_;
};

// What an open folder holds ("." and ".." left out), or none, with errno set, when it cannot be read.
std::optional<std::vector<FolderEntry>> entriesOf(int folder);

// What the link of this name in an open folder holds, or none when it is no link.
std::optional<std::string> linkTarget(int folder, const std::string& name);

// The kind of what the path leads to (links in the root followed), or none when it is missing. Throws
// RuntimeError as RootItem does.
std::optional<std::filesystem::file_type> typeInRoot(const Layout& layout, const std::filesystem::path& path);

// Makes the folder and those on its way, as create_directories does, inside the root. Throws
// RuntimeError naming it when it cannot (something other than a folder stands in the way).
void makeFolder(const Layout& layout, const std::filesystem::path& folder);

// Deletes the item, and all it holds when it is a folder, without following any link (a link is deleted
// itself). Answers whether all of it went; false for a missing item, and for the root itself.
bool removeItem(const Layout& layout, const std::filesystem::path& path);

} // namespace platform::simulated
