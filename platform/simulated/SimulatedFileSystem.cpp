#include "SimulatedFileSystem.h"

#include "RootItem.h"
#include "RootPaths.h"
#include "StateStore.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::simulated {
namespace {

namespace fs = std::filesystem;

// The item itself or something inside it.
bool within(const std::string& macPath, const std::string& item) {
    return macPath == item || macPath.starts_with(item == "/" ? item : item + "/");
}

// The root and the simulated Mac's own bookkeeping are not the user's to delete, whatever link leads there.
bool isProtected(const Layout& layout, const RootItem& item) {
    const std::string macPath = "/" + item.reached().generic_string();
    const std::string bookkeeping = *macPathOf(layout, layout.simmacFolder());
    return item.name() == "." || within(bookkeeping, macPath) || within(macPath, bookkeeping);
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
    return RootItem(layout_, path, LastLink::Keep).type().has_value();
}

bool SimulatedFileSystem::isReadable(const fs::path& path) {
    const RootItem item(layout_, path, LastLink::Follow);
    // The file's own permissions cannot tell: the tests may run as root, who reads everything.
    if (item.path() == layout_.tccDatabase())
        return item.type().has_value() && StateStore(layout_).load().fullDiskAccess;
    return item.folder() >= 0 && ::faccessat(item.folder(), item.name().c_str(), R_OK, 0) == 0;
}

std::string SimulatedFileSystem::existingItem(const fs::path& path) const {
    const RootItem item(layout_, path, LastLink::Keep);
    if (!item.type())
        throw RuntimeError("No such file or folder: " + item.path().string(), ENOENT);
    return *macPathOf(layout_, item.path());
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
    // A link is an item of its own, not the folder it points to.
    const RootItem item(layout_, folder, LastLink::Keep);
    const std::optional<std::vector<FolderEntry>> entries = item.entries();
    if (!entries && (errno == ENOENT || errno == ENOTDIR || errno == ELOOP))
        throw RuntimeError("Not a folder: " + item.path().string(), ENOTDIR);
    if (!entries)
        throw RuntimeError("Cannot read " + item.path().string() + ": " + std::strerror(errno), errno);
    std::vector<fs::path> found;
    for (const FolderEntry& entry : *entries)
        found.push_back(item.path() / entry.name);
    std::sort(found.begin(), found.end());
    return found;
}

bool SimulatedFileSystem::remove(const fs::path& path) {
    const RootItem item(layout_, path, LastLink::Keep);
    if (isProtected(layout_, item))
        throw RuntimeError("Refusing to delete " + item.path().string(), EPERM);
    if (!item.type() || !removeItem(layout_, item.path()))
        return false;
    // A later item of the same name starts visible.
    const std::string macPath = *macPathOf(layout_, item.path());
    StateStore(layout_).update([&](State& state) {
        std::erase_if(state.hiddenItems, [&](const std::string& hidden) { return within(hidden, macPath); });
    });
    return true;
}

} // namespace platform::simulated
