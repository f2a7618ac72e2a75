#include "AtomicFile.h"

#include "RootItem.h"
#include "platform/RuntimeError.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::simulated {
namespace {

// A temporary file is ".NAME." and this many letters or digits, as mkostemp makes them.
constexpr std::size_t temporaryLetters = 6;
constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

[[noreturn]] void fail(const char* what, const std::filesystem::path& file, int number) {
    throw RuntimeError(std::string("Cannot ") + what + " " + file.string() + ": " + std::strerror(number),
                       number);
}

[[noreturn]] void tooLarge(const std::filesystem::path& file) {
    throw RuntimeError("Damaged file, larger than " + std::to_string(largestReadableFile / (1024 * 1024)) +
                           " MiB: " + file.string(),
                       EFBIG);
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

std::string temporaryPrefix(const std::string& name) {
    return "." + name + ".";
}

// The temporary files of writers killed between making one and renaming it. Every writer holds the root
// lock, which we hold too, so none of them is still being written.
void removeLeftovers(int folder, const std::string& name) {
    const std::string prefix = temporaryPrefix(name);
    for (const FolderEntry& each : entriesOf(folder).value_or(std::vector<FolderEntry>())) {
        if (each.name.size() == prefix.size() + temporaryLetters && each.name.starts_with(prefix))
            ::unlinkat(folder, each.name.c_str(), 0);
    }
}

// A new temporary file beside the file, open for writing; its name in `temporary`.
Descriptor newTemporaryFile(int folder, const std::string& name, std::string& temporary) {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    for (;;) {
        temporary = temporaryPrefix(name);
        for (std::size_t i = 0; i < temporaryLetters; ++i)
            temporary += letters[pick(random)];
        Descriptor file(
            ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.isOpen() || errno != EEXIST)
            return file;
    }
}

} // namespace

std::optional<std::string> readWholeFile(const Layout& layout, const std::filesystem::path& file) {
    const RootItem item(layout, file, LastLink::Follow);
    const Descriptor descriptor = item.openFile(O_RDONLY);
    if (!descriptor.isOpen()) {
        if (errno == ENOENT)
            return std::nullopt;
        fail("read", file, errno);
    }
    struct stat status {};
    if (::fstat(descriptor.get(), &status) == 0 &&
        static_cast<std::size_t>(status.st_size) > largestReadableFile)
        tooLarge(file);
    std::string content;
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t count = ::read(descriptor.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail("read", file, errno);
        if (count == 0)
            return content;
        content.append(buffer.data(), static_cast<std::size_t>(count));
        // It may grow while we read it.
        if (content.size() > largestReadableFile)
            tooLarge(file);
    }
}

void writeFileAtomically(const Layout& layout, const std::filesystem::path& file,
                         const std::string& content) {
    // A hidden name beside the file: same file system, so the rename is atomic, and no domain lookup
    // mistakes a leftover for a domain.
    const RootItem item(layout, file, LastLink::Keep, true);
    if (item.folder() < 0)
        fail("write", file, item.folderError());
    removeLeftovers(item.folder(), item.name());
    std::string temporary;
    Descriptor written = newTemporaryFile(item.folder(), item.name(), temporary);
    if (!written.isOpen())
        fail("write", file, errno);
    const bool whole = writeAll(written.get(), content) && ::fsync(written.get()) == 0;
    int number = errno;
    written.close();
    if (whole && ::renameat(item.folder(), temporary.c_str(), item.folder(), item.name().c_str()) == 0)
        return;
    number = whole ? errno : number;
    ::unlinkat(item.folder(), temporary.c_str(), 0);
    fail("write", file, number);
}

void appendToFile(const Layout& layout, const std::filesystem::path& file, const std::string& text) {
    const Descriptor descriptor =
        RootItem(layout, file, LastLink::Follow).openFile(O_WRONLY | O_APPEND | O_CREAT, 0644);
    struct stat before {};
    if (!descriptor.isOpen() || ::fstat(descriptor.get(), &before) != 0)
        fail("write", file, errno);
    if (writeAll(descriptor.get(), text))
        return;
    // Cut short (a full disk, the file-size limit): no half line stays behind for the next one to follow.
    const int number = errno;
    [[maybe_unused]] const int restored = ::ftruncate(descriptor.get(), before.st_size);
    fail("write", file, number);
}

} // namespace platform::simulated
