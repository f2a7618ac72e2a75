#pragma once

#include "platform/ProcessStart.h"

#include <sys/resource.h>

namespace testsupport {

// For as long as it lives, no regular file of this process can grow: its file-size limit is 0, so every
// write that would add a byte fails with EFBIG, as on a full disk, and goes to the writer's own error path
// (SIGXFSZ ignored by platform::guardProcessStart, for good). Deleting, renaming and reading still work.
class FilesCannotGrow {
public:
    FilesCannotGrow() {
        platform::guardProcessStart();
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FilesCannotGrow() { ::setrlimit(RLIMIT_FSIZE, &previous_); }
    FilesCannotGrow(const FilesCannotGrow&) = delete;
    FilesCannotGrow& operator=(const FilesCannotGrow&) = delete;

private:
    rlimit previous_{};
};

} // namespace testsupport
