#include "SimulatedMacTest.h"
#include "platform/ProcessInfo.h"
#include "platform/simulated/OwnProcess.h"
#include "platform/simulated/SimulatedProcessInfo.h"
#include "platform/simulated/StateStore.h"

#include <algorithm>
#include <csignal>
#include <ctime>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The program's record on the simulated Mac names its real process. When that process has ended,
// however it ended, the next reader of the state (a tool, a verb or the program) no longer sees the
// record nor the activities it held; a record whose id now belongs to another process goes too.
namespace {

using platform::simulated::RealProcess;
using platform::simulated::State;
using platform::simulated::StateStore;

enum class End { None, Killed, KilledNotReaped };

struct EndCase {
    const char* name;
    End end;
    void (*edit)(std::optional<RealProcess>&); // changes the record's identity first, or nullptr
    bool kept;
    const char* processName = nullptr; // the name the process gives itself, or nullptr
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EndCase& each, std::ostream* stream) {
    *stream << each.name;
}

const EndCase endCases[] = {
    {"Running", End::None, nullptr, true},
    {"Killed", End::Killed, nullptr, false},
    {"KilledNotYetReaped", End::KilledNotReaped, nullptr, false},
    {"IdNowOfAProcessStartedLater", End::None, [](std::optional<RealProcess>& real) { ++real->startTime; },
     false},
    // Roots made before records named their process keep such records.
    {"RecordOfAnEarlierVersion", End::Killed, [](std::optional<RealProcess>& real) { real.reset(); }, true},
    // Its name comes before the start time in /proc, and may look like the fields that follow it.
    {"NameHoldingAParenthesis", End::Killed, nullptr, false, "a) Z b) c"},
};

// The time since boot in clock ticks, as /proc counts a process's start time.
std::int64_t bootTicks() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const std::int64_t nanosecondsPerTick = 1'000'000'000 / ::sysconf(_SC_CLK_TCK);
    return (now.tv_sec * 1'000'000'000 + now.tv_nsec) / nanosecondsPerTick;
}

class EndedProcess : public simtest::SimulatedMacTest, public ::testing::WithParamInterface<EndCase> {
protected:
    ~EndedProcess() override {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }

    // A real process, forked from this one, that runs as the program does on the simulated Mac: it
    // registers itself and keeps the display awake, then waits to be killed.
    void startProgram(const char* processName) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        child_ = ::fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            if (processName != nullptr)
                ::prctl(PR_SET_NAME, processName);
            try {
                const platform::simulated::OwnProcess self(layout(), "/Applications/Orvenil.app");
                platform::simulated::SimulatedProcessInfo(layout(), self.processIdentifier())
                    .beginActivity(platform::ActivityIdleDisplaySleepDisabled, "Running Work");
                const char byte = 1;
                if (::write(ready[1], &byte, 1) == 1)
                    for (;;)
                        ::pause();
            } catch (...) {
            }
            ::_exit(1);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the program did not register";
        ::close(ready[0]);
    }

    void end(End how) {
        if (how == End::None)
            return;
        ASSERT_EQ(::kill(child_, SIGKILL), 0);
        siginfo_t info{};
        // Ended either way; reaped only in the one case.
        ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOWAIT), 0);
        if (how == End::Killed) {
            ::waitpid(child_, nullptr, 0);
            child_ = 0;
        }
    }

    static std::size_t programs(const State& state) {
        return static_cast<std::size_t>(
            std::count_if(state.processes.begin(), state.processes.end(),
                          [](const auto& process) { return process.name == "Orvenil"; }));
    }

private:
    pid_t child_ = 0;
};

TEST_P(EndedProcess, IsDroppedWithItsActivitiesAtTheNextRead) {
    const EndCase& each = GetParam();
    const std::int64_t beforeStart = bootTicks();
    startProgram(each.processName);
    const std::int64_t afterStart = bootTicks();
    State registered = StateStore(layout()).load();
    ASSERT_EQ(programs(registered), 1u);
    const auto program = std::find_if(registered.processes.begin(), registered.processes.end(),
                                      [](const auto& process) { return process.name == "Orvenil"; });
    ASSERT_TRUE(program->realProcess.has_value());
    EXPECT_GE(program->realProcess->startTime, beforeStart);
    EXPECT_LE(program->realProcess->startTime, afterStart);
    ASSERT_EQ(registered.activities.size(), 1u);
    if (each.edit != nullptr)
        StateStore(layout()).update([&](State& state) {
            for (auto& process : state.processes)
                each.edit(process.realProcess);
        });
    end(each.end);

    // The program's own read, a verb, and a tool.
    const State read = StateStore(layout()).load();
    EXPECT_EQ(programs(read), each.kept ? 1u : 0u);
    EXPECT_EQ(read.activities.size(), each.kept ? 1u : 0u);
    const simtest::Answer show = simmac({"show"});
    EXPECT_EQ(show.output.find("/Applications/Orvenil.app") != std::string::npos, each.kept);
    EXPECT_EQ(show.output.find("Running Work") != std::string::npos, each.kept);
    EXPECT_EQ(sh("killall Orvenil").status, each.kept ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Simmac, EndedProcess, ::testing::ValuesIn(endCases), simtest::caseName);

} // namespace
