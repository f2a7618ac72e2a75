#pragma once

#include "commands/Report.h"
#include "platform/FileSystem.h"

#include <filesystem>
#include <optional>
#include <string>

namespace commands {

// The user's Library folder, when the system names one and it exists. Otherwise `missingText` is
// shown in a box and there is none: the command and the probe each word that box their own way.
inline std::optional<std::filesystem::path> userLibrary(platform::FileSystem& files,
                                                        const std::string& missingText) {
    auto library = files.specialFolder(platform::SpecialFolder::UserLibrary);
    if (library && files.exists(*library))
        return library;
    box(missingText);
    return std::nullopt;
}

} // namespace commands
