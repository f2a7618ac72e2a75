#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::simulated {

// The file's whole content, or none when it does not exist. Throws RuntimeError naming it on any other
// failure.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

// Replaces the file's content in one step: written to a temporary file beside it, flushed, then renamed
// over it, so a reader sees the old or the new content, never a mix. Call it under the root lock: the
// temporary files that writers killed midway left of this file are removed first. Throws RuntimeError
// naming it.
void writeFileAtomically(const std::filesystem::path& file, const std::string& content);

} // namespace platform::simulated
