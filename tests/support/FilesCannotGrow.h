#pragma once

#include "ScopedLimit.h"
#include "platform/ProcessStart.h"

namespace testsupport {

// For as long as it lives, no regular file of this process can grow: its file-size limit is 0, so every
// write that would add a byte fails with EFBIG, as on a full disk, and goes to the writer's own error path
// (SIGXFSZ ignored by platform::guardProcessStart, for good). Deleting, renaming and reading still work.
class FilesCannotGrow {
public:
    FilesCannotGrow() { platform::guardProcessStart(); }

private:
    ScopedLimit limit_{RLIMIT_FSIZE, 0}; // nothing is written before the body ignores SIGXFSZ
};

} // namespace testsupport
