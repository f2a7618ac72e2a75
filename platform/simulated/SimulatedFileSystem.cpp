#include "SimulatedFileSystem.h"

#include "RootPaths.h"
#include "StateStore.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace platform::simulated {
namespace {

namespace fs = std::filesystem;

bool present(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The item itself or something inside it.
bool within(const std::string& macPath, const std::string& item) {
    return macPath == item || macPath.starts_with(item == "/" ? item : item + "/");
}

// The root and the simulated Mac's own bookkeeping are not the user's to delete.
bool isProtected(const Layout& layout, const fs::path& item) {
    const std::string macPath = *macPathOf(layout, item);
    const std::string bookkeeping = *macPathOf(layout, layout.simmacFolder());
    return within(bookkeeping, macPath) || within(macPath, bookkeeping);
}

} // namespace

SimulatedFileSystem::SimulatedFileSystem(const Layout& layout)
    : layout_(layout) {}

std::optional<fs::path> SimulatedFileSystem::specialFolder(SpecialFolder folder) {
    switch (folder) {
    case SpecialFolder::UserLibrary:
        return layout_.library();
    case SpecialFolder::Trash:
        return layout_.trash();
    case SpecialFolder::Applications:
        return layout_.applications();
    }
    return std::nullopt;
}

bool SimulatedFileSystem::exists(const fs::path& path) {
    return present(insideRoot(layout_, path));
}

bool SimulatedFileSystem::isReadable(const fs::path& path) {
    const fs::path item = insideRoot(layout_, path);
    // The file's own permissions cannot tell: the tests may run as root, who reads everything.
    if (item == layout_.tccDatabase())
        return present(item) && StateStore(layout_).load().fullDiskAccess;
    return ::access(item.c_str(), R_OK) == 0;
}

std::string SimulatedFileSystem::existingItem(const fs::path& path) const {
    const fs::path item = insideRoot(layout_, path);
    if (!present(item))
        throw RuntimeError("No such file or folder: " + item.string(), ENOENT);
    return *macPathOf(layout_, item);
}

bool SimulatedFileSystem::isVisible(const fs::path& path) {
    const std::string item = existingItem(path);
    const std::vector<std::string> hidden = StateStore(layout_).load().hiddenItems;
    return std::find(hidden.begin(), hidden.end(), item) == hidden.end();
}

void SimulatedFileSystem::setVisible(const fs::path& path, bool visible) {
    const std::string item = existingItem(path);
    StateStore(layout_).update([&](State& state) {
        std::erase(state.hiddenItems, item);
        if (!visible)
            state.hiddenItems.push_back(item);
    });
}

std::vector<fs::path> SimulatedFileSystem::entries(const fs::path& folder) {
    const fs::path inside = insideRoot(layout_, folder);
    // A link is an item of its own, not the folder it points to, which may lie outside.
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(inside, error)))
        throw RuntimeError("Not a folder: " + inside.string(), ENOTDIR);
    std::vector<fs::path> found;
    for (fs::directory_iterator entry(inside, error), end; !error && entry != end; entry.increment(error))
        found.push_back(entry->path());
    if (error)
        throw RuntimeError("Cannot read " + inside.string() + ": " + error.message(), error.value());
    std::sort(found.begin(), found.end());
    return found;
}

bool SimulatedFileSystem::remove(const fs::path& path) {
    const fs::path item = insideRoot(layout_, path);
    if (isProtected(layout_, item))
        throw RuntimeError("Refusing to delete " + item.string(), EPERM);
    std::error_code error;
    if (!present(item) || fs::remove_all(item, error) == static_cast<std::uintmax_t>(-1) || error)
        return false;
    // A later item of the same name starts visible.
    const std::string macPath = *macPathOf(layout_, item);
    StateStore(layout_).update([&](State& state) {
        std::erase_if(state.hiddenItems, [&](const std::string& hidden) { return within(hidden, macPath); });
    });
    return true;
}

} // namespace platform::simulated
