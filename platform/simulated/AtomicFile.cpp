#include "AtomicFile.h"

#include "platform/RuntimeError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace platform::simulated {
namespace {

constexpr std::string_view temporarySuffix = "XXXXXX"; // what mkostemp makes unique

[[noreturn]] void fail(const char* what, const std::filesystem::path& file, int number) {
    throw RuntimeError(std::string("Cannot ") + what + " " + file.string() + ": " + std::strerror(number),
                       number);
}

bool writeAll(int descriptor, const std::string& content) {
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t count = ::write(descriptor, content.data() + written, content.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// The temporary files of writers killed between making one and renaming it. Every writer holds the root
// lock, which we hold too, so none of them is still being written.
void removeLeftovers(const std::filesystem::path& file) {
    const std::string prefix = "." + file.filename().string() + ".";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + temporarySuffix.size() && name.starts_with(prefix))
            std::filesystem::remove(entry.path(), error);
    }
}

} // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail("read", file, errno);
    }
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int number = errno;
            ::close(descriptor);
            fail("read", file, number);
        }
        if (count == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return content;
}

void writeFileAtomically(const std::filesystem::path& file, const std::string& content) {
    // A hidden name beside the file: same file system, so the rename is atomic, and no domain lookup
    // mistakes a leftover for a domain.
    removeLeftovers(file);
    std::string temporary =
        (file.parent_path() / ("." + file.filename().string() + "." + std::string(temporarySuffix))).string();
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        fail("write", file, errno);
    const bool written = writeAll(descriptor, content) && ::fsync(descriptor) == 0;
    const int number = errno;
    ::close(descriptor);
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        const int renameNumber = written ? errno : number;
        ::unlink(temporary.c_str());
        fail("write", file, renameNumber);
    }
}

} // namespace platform::simulated
