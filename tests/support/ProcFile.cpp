/*
 * Reads a /proc file to its end with plain read calls, retrying on EINTR.
 */
#include "ProcFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

std::optional<std::string> readProcFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    ssize_t length = 0;
    while ((length = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (length > 0)
            text.append(buffer, static_cast<std::size_t>(length));
        else if (errno != EINTR)
            break;
    }
    ::close(fd);
    // A failed read that is not EINTR discards any partial text and gives nothing.
    if (length < 0)
        return std::nullopt;
    return text;
}

} // namespace testsupport
