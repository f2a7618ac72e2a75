/*
 * Runs the real program as a child process and watches it from the test. launch adds the simulated
 * Mac's root, the offscreen Qt platform and the caller's entries to the environment, then starts
 * the process. hasEnded reaps the process without blocking and keeps its wait status; endsWithin
 * polls it through waitUntil. The destructor kills and reaps a process still running.
 */
#include "RunningProgram.h"

#include "support/ProcFile.h"

#include <csignal>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace apptest {

using namespace std::chrono_literals;

// The condition is checked before the deadline, so a limit of zero still checks it once. The loop
// sleeps 50 ms between looks.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

bool catches(pid_t pid, int signal) {
    std::istringstream status(
        testsupport::readProcFile("/proc/" + std::to_string(pid) + "/status").value_or(""));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

RunningProgram::~RunningProgram() {
    // Reaping after the kill leaves no zombie. This is skipped once hasEnded has set program_ to
    // -1.
    if (program_ > 0 && ::kill(program_, SIGKILL) == 0)
        ::waitpid(program_, nullptr, 0);
}

void RunningProgram::start(const std::vector<std::string>& entries,
                           const std::vector<simtest::GivenDescriptor>& given) {
    launch({ORVENIL_PATH}, entries, given);
}

void RunningProgram::startIgnoring(int signal) {
    // trap '' sets the signal to ignored, and an ignored disposition survives exec. "$0" is the
    // program path, passed after the script.
    launch({"/bin/sh", "-c", "trap '' " + std::to_string(signal) + "; exec \"$0\"", ORVENIL_PATH}, {}, {});
}

void RunningProgram::launch(const std::vector<std::string>& arguments,
                            const std::vector<std::string>& entries,
                            const std::vector<simtest::GivenDescriptor>& given) {
    std::vector<std::string> set = {"ORVENIL_SIMULATED_MAC=" + layout().root().string(),
                                    "QT_QPA_PLATFORM=offscreen"};
    set.insert(set.end(), entries.begin(), entries.end());
    program_ = simtest::startProcess(arguments, simtest::environmentWith(set), given);
}

void RunningProgram::send(int signal) const {
    if (program_ > 0)
        ::kill(program_, signal);
}

bool RunningProgram::listed() const {
    return simmac({"show"}).output.find("  Orvenil  ") != std::string::npos;
}

bool RunningProgram::opened() const {
    return simmac({"show"}).output.find("  Orvenil  prohibited  ") != std::string::npos;
}

bool RunningProgram::hasEnded() {
    // WNOHANG returns 0 while the program runs. Setting program_ to -1 stops later calls from
    // waiting again, which keeps endStatus_.
    if (program_ > 0 && ::waitpid(program_, &endStatus_, WNOHANG) == program_)
        program_ = -1;
    return program_ <= 0;
}

bool RunningProgram::endsWithin(std::chrono::milliseconds limit, const std::function<void()>& meanwhile) {
    return waitUntil(
        [&] {
            meanwhile();
            return hasEnded();
        },
        limit);
}

} // namespace apptest
