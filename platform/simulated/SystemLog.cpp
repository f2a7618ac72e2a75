#include "SystemLog.h"

#include "AtomicFile.h"
#include "FileLock.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <exception>
#include <utility>

namespace platform::simulated {
namespace {

// Local time as the system log shows it: "2024-05-01 14:03:27".
std::string now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    std::array<char, 32> text{};
    return std::string(text.data(), std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local));
}

} // namespace

SystemLog::SystemLog(const Layout& layout, std::string sender)
    : layout_(layout)
    , sender_(std::move(sender))
    , file_(layout.simmacFolder() / "system.log") {}

void SystemLog::append(const std::string& line) {
    RootLock lock(layout_);
    appendToFile(layout_, file_, now() + " " + sender_ + ": " + line + "\n");
}

SystemLogMessages::SystemLogMessages(platform::Messages& dialogs, SystemLog& log)
    : dialogs_(dialogs)
    , log_(log) {}

void SystemLogMessages::log(const std::string& line) {
    try {
        log_.append(line);
    } catch (const std::exception& reason) {
        std::fprintf(stderr, "%s\n(not in the system log: %s)\n", line.c_str(), reason.what());
    }
}

} // namespace platform::simulated
