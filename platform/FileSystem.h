#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

enum class SpecialFolder { UserLibrary, Trash, Applications };

// The framework's file and folder objects, reduced to what the program asks of them.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The folder's location, or none when the system gives no object for it.
    virtual std::optional<std::filesystem::path> specialFolder(SpecialFolder folder) = 0;

    virtual bool exists(const std::filesystem::path& path) = 0;

    // Whether the process may read the file; its content is not read.
    virtual bool isReadable(const std::filesystem::path& path) = 0;

    // The flag that decides whether Finder shows the item.
    virtual bool isVisible(const std::filesystem::path& path) = 0;
    virtual void setVisible(const std::filesystem::path& path, bool visible) = 0;

    // The entries directly inside a folder, in a stable order.
    virtual std::vector<std::filesystem::path> entries(const std::filesystem::path& folder) = 0;

    // Deletes a file, or a folder with its content; false when it could not.
    virtual bool remove(const std::filesystem::path& path) = 0;
};

} // namespace platform
