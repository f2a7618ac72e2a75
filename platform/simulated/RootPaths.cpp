#include "RootPaths.h"

#include "platform/RuntimeError.h"

namespace platform::simulated {
namespace {

namespace fs = std::filesystem;

// The path relative to the folder ("." for the folder itself), or none when it lies outside.
std::optional<fs::path> relativeTo(const fs::path& folder, const fs::path& path) {
    if (!path.is_absolute())
        return std::nullopt;
    fs::path relative = path.lexically_normal().lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    // "Library/" and "Library" are one item.
    if (!relative.has_filename() && relative.has_parent_path())
        relative = relative.parent_path();
    return relative;
}

// Whether the folder holding the item really lies in the root once links are followed, so that a
// link inside the root cannot lead a change outside it. The item itself may be a link.
bool reallyInside(const Layout& layout, const fs::path& item) {
    if (item == layout.root())
        return true;
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(item.parent_path(), error);
    const fs::path root = error ? fs::path() : fs::weakly_canonical(layout.root(), error);
    return !error && relativeTo(root, folder).has_value();
}

} // namespace

fs::path insideRoot(const Layout& layout, const fs::path& path) {
    const std::optional<fs::path> relative = relativeTo(layout.root(), path);
    const fs::path item = !relative          ? fs::path()
                          : *relative == "." ? layout.root()
                                             : layout.root() / *relative;
    if (!relative || !reallyInside(layout, item))
        throw RuntimeError("Outside the simulated Mac: " + path.string());
    return item;
}

std::optional<std::string> macPathOf(const Layout& layout, const fs::path& path) {
    const std::optional<fs::path> relative = relativeTo(layout.root(), path);
    if (!relative)
        return std::nullopt;
    return *relative == "." ? "/" : "/" + relative->generic_string();
}

} // namespace platform::simulated
