#include "Disks.h"

#include "RootItem.h"
#include "RootPaths.h"
#include "StateStore.h"
#include "platform/RuntimeError.h"

#include <algorithm>

namespace platform::simulated {
namespace {

namespace fs = std::filesystem;

constexpr const char* volumesFolder = "/Volumes";

// The folder of a mount point, which must lie directly in /Volumes: a damaged state must never make an
// eject remove anything else. Reaching it, RootItem keeps it inside the root.
fs::path mountFolder(const Layout& layout, const std::string& mountPoint) {
    const fs::path folder = insideRoot(layout, layout.fromMacPath(mountPoint));
    if (folder.parent_path() != layout.fromMacPath(volumesFolder) || !folder.has_filename())
        throw RuntimeError("Not a mount point: " + mountPoint);
    return folder;
}

void unmount(const Layout& layout, SimulatedDisk& disk) {
    if (disk.mountPoint.empty())
        return;
    const fs::path folder = mountFolder(layout, disk.mountPoint);
    if (RootItem(layout, folder, LastLink::Keep).type() && !removeItem(layout, folder))
        throw RuntimeError("Cannot unmount " + folder.string());
    disk.mountPoint.clear();
}

bool mountPointTaken(const Layout& layout, const State& state, const std::string& mountPoint) {
    return RootItem(layout, mountFolder(layout, mountPoint), LastLink::Keep).type().has_value() ||
           std::any_of(state.disks.begin(), state.disks.end(),
                       [&](const SimulatedDisk& disk) { return disk.mountPoint == mountPoint; });
}

std::string freeMountPoint(const Layout& layout, const State& state, const std::string& volumeName) {
    const std::string base = std::string(volumesFolder) + "/" + volumeName;
    std::string mountPoint = base;
    for (int suffix = 1; mountPointTaken(layout, state, mountPoint); ++suffix)
        mountPoint = base + " " + std::to_string(suffix);
    return mountPoint;
}

void requireMountableName(const std::string& volumeName) {
    if (volumeName.empty() || volumeName == "." || volumeName == ".." ||
        volumeName.find_first_of(std::string("/\0", 2)) != std::string::npos)
        throw RuntimeError("Invalid volume name: " + volumeName);
}

} // namespace

std::string attachRamDisk(const Layout& layout, std::int64_t sectors) {
    std::string identifier;
    StateStore(layout).update([&](State& state) {
        identifier = "disk" + std::to_string(state.nextDiskNumber++);
        state.disks.push_back({identifier, sectors, true, "", ""});
    });
    return identifier;
}

std::optional<std::string> formatApfs(const Layout& layout, const std::string& identifier,
                                      const std::string& volumeName) {
    requireMountableName(volumeName);
    std::optional<std::string> mounted;
    StateStore(layout).update([&](State& state) {
        const auto disk =
            std::find_if(state.disks.begin(), state.disks.end(),
                         [&](const SimulatedDisk& each) { return each.identifier == identifier; });
        if (disk == state.disks.end())
            return;
        unmount(layout, *disk);
        const std::string mountPoint = freeMountPoint(layout, state, volumeName);
        makeFolder(layout, mountFolder(layout, mountPoint));
        disk->volumeName = volumeName;
        disk->mountPoint = mountPoint;
        mounted = mountPoint;
    });
    return mounted;
}

int ejectDisks(const Layout& layout) {
    int ejected = 0;
    StateStore(layout).update([&](State& state) {
        for (SimulatedDisk& disk : state.disks) {
            if (disk.ejectable)
                unmount(layout, disk);
        }
        ejected = static_cast<int>(
            std::erase_if(state.disks, [](const SimulatedDisk& disk) { return disk.ejectable; }));
    });
    return ejected;
}

} // namespace platform::simulated
