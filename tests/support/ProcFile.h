#pragma once

#include <optional>
#include <string>

namespace testsupport {

// The whole text of a file under /proc, or nothing when it cannot be read: the process it describes may
// end at any moment, and then opening fails (ENOENT) or a read already begun does (ESRCH).
std::optional<std::string> readProcFile(const std::string& path);

} // namespace testsupport
