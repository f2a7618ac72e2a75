#include "RealProcesses.h"

#include "platform/Descriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace platform::simulated {
namespace {

// The start time's place among the fields of /proc/PID/stat that follow the command name, which ends at
// the last ")": the state is the first of them (field 3), the start time field 22.
constexpr std::size_t stateField = 0;
constexpr std::size_t startTimeField = 22 - 3;

// The text of /proc/PID/stat, or "" when it cannot be read (the process has ended meanwhile).
std::string statText(pid_t processIdentifier) {
    const std::string file = "/proc/" + std::to_string(processIdentifier) + "/stat";
    const platform::Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    std::array<char, 4096> buffer{};
    ssize_t count = -1;
    while (descriptor.isOpen() && (count = ::read(descriptor.get(), buffer.data(), buffer.size())) < 0 &&
           errno == EINTR) {
    }
    return count > 0 ? std::string(buffer.data(), static_cast<std::size_t>(count)) : std::string();
}

// The fields after the command name, separated by single blanks.
std::optional<std::string_view> fieldAt(std::string_view fields, std::size_t index) {
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t blank = fields.find(' ');
        if (blank == std::string_view::npos)
            return std::nullopt;
        fields.remove_prefix(blank + 1);
    }
    return fields.substr(0, fields.find(' '));
}

bool stillRuns(const RealProcess& process) {
    return runningProcess(static_cast<pid_t>(process.processIdentifier)) == process;
}

} // namespace

std::optional<RealProcess> runningProcess(pid_t processIdentifier) {
    const std::string text = statText(processIdentifier);
    const std::size_t nameEnd = text.rfind(") ");
    if (processIdentifier <= 0 || nameEnd == std::string::npos)
        return std::nullopt;
    const std::string_view fields = std::string_view(text).substr(nameEnd + 2);
    const std::optional<std::string_view> state = fieldAt(fields, stateField);
    const std::optional<std::string_view> started = fieldAt(fields, startTimeField);
    std::int64_t startTime = 0;
    const char* end = started ? started->data() + started->size() : nullptr;
    if (!state || *state == "Z" || *state == "X" || !started ||
        std::from_chars(started->data(), end, startTime).ptr != end || started->empty())
        return std::nullopt;
    return RealProcess{processIdentifier, startTime};
}

void dropEndedProcesses(State& state) {
    std::vector<std::int64_t> ended;
    std::erase_if(state.processes, [&](const SimulatedProcess& process) {
        const bool gone = process.realProcess && !stillRuns(*process.realProcess);
        if (gone)
            ended.push_back(process.processIdentifier);
        return gone;
    });
    std::erase_if(state.activities, [&](const ProcessActivity& activity) {
        return std::find(ended.begin(), ended.end(), activity.processIdentifier) != ended.end();
    });
}

} // namespace platform::simulated
