// The real program told to quit by a signal while its main thread cannot answer: it ends with status 0
// within a few seconds all the same, and the simulated Mac no longer lists it.
#include "app/QuitOnSignal.h"
#include "platform/simulated/FileLock.h"
#include "simulated/SimulatedMacTest.h"
#include "support/HeldLock.h"
#include "support/ProcFile.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Long enough for a loaded machine, shorter than the lock's bound: a program that ends only when its wait
// for the lock gives up is too late.
constexpr auto quitLimit = quitGrace + 4s;
static_assert(quitLimit < platform::simulated::lockWaitBound);

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Whether the process has a handler for the signal (SigCgt in its status, one bit per signal).
bool catches(pid_t pid, int signal) {
    std::istringstream status(
        testsupport::readProcFile("/proc/" + std::to_string(pid) + "/status").value_or(""));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// The processes that the process started, and theirs, with their names.
std::vector<std::pair<pid_t, std::string>> descendants(pid_t ancestor) {
    std::vector<std::pair<pid_t, std::string>> found;
    std::vector<pid_t> parents{ancestor};
    for (std::size_t next = 0; next < parents.size(); ++next) {
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string stat = testsupport::readProcFile(entry.path() / "stat").value_or("");
            const std::size_t nameEnd = stat.rfind(')');
            if (nameEnd == std::string::npos)
                continue;
            std::istringstream rest(stat.substr(nameEnd + 2));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            if (parent == parents[next]) {
                const pid_t pid = std::stoi(entry.path().filename().string());
                parents.push_back(pid);
                found.emplace_back(pid, stat.substr(stat.find('(') + 1, nameEnd - stat.find('(') - 1));
            }
        }
    }
    return found;
}

// Where the program's main thread is when the signal comes.
enum class Blocked {
    Nowhere,     // its event loop runs
    LockAtStart, // registering with the simulated Mac, whose lock a stuck process holds
    LockAtQuit,  // leaving the simulated Mac, on the way out
    CommandLine, // running a command line that never ends, in a rebuild after an appearance switch
};

struct Place {
    const char* name;
    Blocked blocked;
};

struct QuitSignal {
    const char* name;
    int number;
    bool repeated = false; // sent again every half second: the end comes no later
};

using Case = std::tuple<Place, QuitSignal>;

class QuitWhileBlocked : public simtest::SimulatedMacTest, public ::testing::WithParamInterface<Case> {
protected:
    ~QuitWhileBlocked() override {
        if (program_ > 0 && ::kill(program_, SIGKILL) == 0)
            ::waitpid(program_, nullptr, 0);
        for (const pid_t left : left_)
            ::kill(left, SIGKILL);
    }

    void start() {
        program_ = simtest::startProcess(
            {ORVENIL_PATH}, simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + layout().root().string(),
                                                      "QT_QPA_PLATFORM=offscreen"}));
    }

    bool listed() const { return simmac({"show"}).output.find("  Orvenil  ") != std::string::npos; }

    // The global domain, dark or light, as copies beside it to be renamed in without any tool.
    void keepBothAppearances() {
        const fs::path global = layout().preferences() / ".GlobalPreferences.plist";
        EXPECT_EQ(sh("defaults write -g AppleInterfaceStyle Dark").status, 0);
        fs::copy_file(global, layout().preferences() / ".dark");
        EXPECT_EQ(sh("defaults delete -g AppleInterfaceStyle").status, 0);
        fs::copy_file(global, layout().preferences() / ".light");
    }

    void switchAppearance(bool dark) {
        const fs::path copy = layout().preferences() / ".switch";
        fs::copy_file(layout().preferences() / (dark ? ".dark" : ".light"), copy);
        fs::rename(copy, layout().preferences() / ".GlobalPreferences.plist");
    }

    // Every simulated tool replaced by one that never ends.
    void toolsNeverEnd() {
        for (const auto& tool : fs::directory_iterator(layout().toolsFolder())) {
            const fs::path sleeper = layout().toolsFolder() / ".sleeper";
            std::ofstream(sleeper) << "#!/bin/sh\nexec /bin/sleep 300\n";
            fs::permissions(sleeper, fs::perms::owner_all);
            fs::rename(sleeper, tool.path());
        }
    }

    // Whether the program runs a tool that never ends. Whatever it started is remembered, to be ended.
    bool runsASleeper() {
        for (const auto& [pid, name] : descendants(program_)) {
            if (std::find(left_.begin(), left_.end(), pid) == left_.end())
                left_.push_back(pid);
        }
        return std::any_of(left_.begin(), left_.end(), [](pid_t pid) {
            return testsupport::readProcFile("/proc/" + std::to_string(pid) + "/comm") == "sleep\n";
        });
    }

    // The appearance switched, with the tools replaced, until a rebuild runs one: a real tool still at work
    // in the build before links them back.
    bool blockInACommandLine() {
        for (int tries = 0; tries < 10; ++tries) {
            toolsNeverEnd();
            switchAppearance(tries % 2 == 0);
            if (waitUntil([&] { return runsASleeper(); }, 5s))
                return true;
        }
        return false;
    }

    pid_t program_ = -1;
    std::vector<pid_t> left_; // what the program started and left running
};

TEST_P(QuitWhileBlocked, EndsWithStatusZeroWithinSeconds) {
    const auto& [place, signal] = GetParam();
    std::unique_ptr<testsupport::HeldLock> held;
    if (place.blocked == Blocked::LockAtStart)
        held = std::make_unique<testsupport::HeldLock>(layout().lockFile());
    if (place.blocked == Blocked::CommandLine)
        keepBothAppearances();
    start();
    if (place.blocked != Blocked::LockAtStart) {
        ASSERT_TRUE(waitUntil([&] { return listed(); }, 60s)) << "the program did not start";
    }
    if (place.blocked == Blocked::LockAtQuit)
        held = std::make_unique<testsupport::HeldLock>(layout().lockFile());
    if (place.blocked == Blocked::CommandLine) {
        ASSERT_TRUE(blockInACommandLine()) << "no rebuild ran the command line";
    }
    ASSERT_TRUE(waitUntil([&] { return catches(program_, signal.number); }, 30s))
        << "no handler for " << signal.name;

    ::kill(program_, signal.number);
    int status = -1;
    auto nextSignal = std::chrono::steady_clock::now() + 500ms;
    const bool ended = waitUntil(
        [&] {
            if (signal.repeated && std::chrono::steady_clock::now() > nextSignal) {
                ::kill(program_, signal.number);
                nextSignal += 500ms;
            }
            return ::waitpid(program_, &status, WNOHANG) == program_;
        },
        quitLimit);
    ASSERT_TRUE(ended) << "still running " << quitLimit.count() << " seconds after " << signal.name;
    program_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    held.reset();
    EXPECT_FALSE(listed());
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitWhileBlocked,
                         ::testing::Combine(::testing::Values(Place{"Nowhere", Blocked::Nowhere},
                                                              Place{"LockAtStart", Blocked::LockAtStart},
                                                              Place{"LockAtQuit", Blocked::LockAtQuit},
                                                              Place{"CommandLine", Blocked::CommandLine}),
                                            ::testing::Values(QuitSignal{"SIGTERM", SIGTERM},
                                                              QuitSignal{"SIGINT", SIGINT},
                                                              QuitSignal{"SIGHUP", SIGHUP},
                                                              QuitSignal{"SIGTERMRepeated", SIGTERM, true})),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
