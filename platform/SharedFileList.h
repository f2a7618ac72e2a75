#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The list kinds, numbered as the wrapper plug-in set numbers them.
enum class SharedFileListKind : int {
    RecentApplications = 3,
    RecentDocuments = 4,
    RecentServers = 5,
    LoginItems = 6,
};

// One entry of a list snapshot; only meaningful to the list that gave it.
using SharedFileListItem = std::uint64_t;

// A LaunchServices shared file list, opened afresh for each use.
class SharedFileList {
public:
    virtual ~SharedFileList() = default;

    // The items as they are now, in list order; none when the list cannot be read.
    virtual std::vector<SharedFileListItem> snapshot() = 0;

    // Removes an item; the outcome is in lastError().
    virtual void remove(SharedFileListItem item) = 0;

    // Inserts a file before the first item (kLSSharedFileListItemBeforeFirst), with no icon.
    virtual SharedFileListItem insertBeforeFirst(const std::string& displayName,
                                                 const std::filesystem::path& file) = 0;

    // The file an item stands for, or none when it does not resolve.
    virtual std::optional<std::filesystem::path> resolve(SharedFileListItem item, std::uint32_t flags) = 0;

    // The OSStatus of the last operation (0 when it succeeded).
    virtual std::int32_t lastError() const = 0;
};

} // namespace platform
