#include "ProcessFigures.h"

#include "support/ProcFile.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The number after "NAME:" in /proc/self/status.
std::int64_t statusField(const std::string& name) {
    std::istringstream status(testsupport::readProcFile("/proc/self/status").value_or(""));
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(name + ":"))
            return std::stoll(line.substr(name.size() + 1));
    }
    return -1;
}

// The parent's pid in /proc/PID/stat, after the command name in parentheses, which may hold anything;
// nothing once the process has ended and been reaped (a zombie's stat still reads).
std::optional<pid_t> parentOf(const fs::path& process) {
    const std::optional<std::string> stat = testsupport::readProcFile(process / "stat");
    const std::size_t end = stat ? stat->rfind(')') : std::string::npos;
    if (end == std::string::npos)
        return std::nullopt;
    std::istringstream rest(stat->substr(end + 1));
    char state = 0;
    pid_t parent = -1;
    if (!(rest >> state >> parent))
        return std::nullopt;
    return parent;
}

} // namespace

ProcessFigures ProcessFigures::now() {
    ProcessFigures figures;
    std::error_code error;
    const pid_t self = ::getpid();
    const std::string listing = "/proc/" + std::to_string(self) + "/fd"; // the iterator's own descriptor
    std::vector<std::pair<int, std::string>> descriptors;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (!error && target != listing)
            descriptors.emplace_back(std::stoi(entry.path().filename().string()), target);
    }
    std::sort(descriptors.begin(), descriptors.end());
    for (const auto& [number, target] : descriptors)
        figures.descriptors.push_back(std::to_string(number) + " " + target);
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // One that has ended since the listing, its stat gone with it, is no child any more.
        if (name.find_first_not_of("0123456789") == std::string::npos && parentOf(entry.path()) == self)
            ++figures.children;
    }
    figures.residentKiB = statusField("VmRSS");
    figures.peakKiB = statusField("VmHWM");
    return figures;
}

std::ostream& operator<<(std::ostream& stream, const ProcessFigures& figures) {
    return stream << figures.descriptors.size() << " descriptors, " << figures.children << " children, VmRSS "
                  << figures.residentKiB << " KiB, VmHWM " << figures.peakKiB << " KiB";
}
