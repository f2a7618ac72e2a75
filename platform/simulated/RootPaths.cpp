/*
 * Maps real paths into the simulated Mac's root by reading them as text, without looking at the
 * disk. relativeTo does the work and insideRoot and macPathOf build on it, while realFolder
 * resolves links with the disk's help and falls back to the path as given.
 */
#include "RootPaths.h"

#include "platform/RuntimeError.h"

namespace platform::simulated {

namespace fs = std::filesystem;

std::optional<fs::path> relativeTo(const fs::path& folder, const fs::path& path) {
    if (!path.is_absolute())
        return std::nullopt;
    // Example: folder "/r" and path "/r/a/../Library/" give "Library/", which the step below turns
    // into "Library". "/r" gives "." and "/other" gives "../other", which is refused.
    fs::path relative = path.lexically_normal().lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    // "Library/" and "Library" are one item.
    if (!relative.has_filename() && relative.has_parent_path())
        relative = relative.parent_path();
    return relative;
}

fs::path insideRoot(const Layout& layout, const fs::path& path) {
    const std::optional<fs::path> relative = relativeTo(layout.root(), path);
    if (!relative)
        throw RuntimeError("Outside the simulated Mac: " + path.string());
    // Mapping "." back to the root itself keeps "root/." from being answered.
    return *relative == "." ? layout.root() : layout.root() / *relative;
}

fs::path realFolder(const fs::path& folder) {
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    // A missing folder makes canonical fail, so the folder is answered unchanged.
    return error ? folder : real;
}

std::optional<std::string> macPathOf(const Layout& layout, const fs::path& path) {
    const std::optional<fs::path> relative = relativeTo(layout.root(), path);
    if (!relative)
        return std::nullopt;
    // Example: "Applications/Brastel.app" becomes "/Applications/Brastel.app".
    return *relative == "." ? "/" : "/" + relative->generic_string();
}

} // namespace platform::simulated
