#pragma once

#include "Layout.h"
#include "platform/FileSystem.h"

namespace platform::simulated {

// Files and folders of the simulated Mac. Every path must lie in the root, and is reached as RootItem
// reaches it: a link on the way that leads out of the root is refused (RuntimeError), a link at the last
// step is an item of its own. Finder's visibility flag is kept in the state; the privacy database is
// readable only while the state grants full disk access.
class SimulatedFileSystem final : public platform::FileSystem {
public:
    explicit SimulatedFileSystem(const Layout& layout);

    std::optional<std::filesystem::path> specialFolder(SpecialFolder folder) override;
    bool exists(const std::filesystem::path& path) override;
    bool isReadable(const std::filesystem::path& path) override;
    // Both throw RuntimeError for a missing item, as the system cannot flag what is not there.
    bool isVisible(const std::filesystem::path& path) override;
    void setVisible(const std::filesystem::path& path, bool visible) override;
    // Sorted by name. Throws RuntimeError when the path is no folder (a link to one included).
    std::vector<std::filesystem::path> entries(const std::filesystem::path& folder) override;
    // Refuses (RuntimeError) the root itself and the simulated Mac's own bookkeeping.
    bool remove(const std::filesystem::path& path) override;

private:
    // The item's macOS path; throws RuntimeError when it is missing.
    std::string existingItem(const std::filesystem::path& path) const;

    Layout layout_;
};

} // namespace platform::simulated
