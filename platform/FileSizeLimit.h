#pragma once

namespace platform {

// From now on a write past the file-size limit (ulimit -f) fails with EFBIG, as any failed write, and
// goes to the writer's own error path, instead of killing the process with SIGXFSZ. Programs this
// process replaces itself with keep it; children started by the shell-command object do not.
void failWritesPastFileSizeLimit();

} // namespace platform
