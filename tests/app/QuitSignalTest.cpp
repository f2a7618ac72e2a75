// The real program told to quit by a signal while its main thread cannot answer: it ends with status 0
// within a few seconds all the same, and the simulated Mac no longer lists it. Started with a quit signal
// ignored (nohup), it keeps ignoring that one.
#include "RunningProgram.h"
#include "support/HeldLock.h"
#include "support/ProcFile.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>

namespace apptest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

// A blocked program ends when the grace is over: not before, and within a second and a half of it on a
// busy machine or under the sanitizers.
constexpr auto graceEarliest = quitGrace - 500ms;
constexpr auto graceLatest = quitGrace + 1500ms;

class QuitWhileBlocked : public RunningProgram, public ::testing::WithParamInterface<Case> {
protected:
    ~QuitWhileBlocked() override {
        for (const pid_t left : left_)
            ::kill(left, SIGKILL);
    }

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
        for (const auto& [pid, name] : descendants(program())) {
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

    std::vector<pid_t> left_; // what the program started and left running
};

TEST_P(QuitWhileBlocked, EndsWithStatusZeroWithinSeconds) {
    // No structured binding: clang 14 lets no lambda take one.
    const Place& place = std::get<0>(GetParam());
    const QuitSignal& signal = std::get<1>(GetParam());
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
    ASSERT_TRUE(waitUntil([&] { return catches(program(), signal.number); }, 30s))
        << "no handler for " << signal.name;

    const auto sent = std::chrono::steady_clock::now();
    send(signal.number);
    auto nextSignal = sent + 500ms;
    const bool ended = endsWithin(quitLimit, [&] {
        if (signal.repeated && std::chrono::steady_clock::now() > nextSignal) {
            send(signal.number);
            nextSignal += 500ms;
        }
    });
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    ASSERT_TRUE(ended) << "still running " << quitLimit.count() << " seconds after " << signal.name;
    EXPECT_TRUE(WIFEXITED(endStatus()) && WEXITSTATUS(endStatus()) == 0) << "wait status " << endStatus();
    if (place.blocked != Blocked::Nowhere) {
        EXPECT_TRUE(took >= graceEarliest && took <= graceLatest)
            << "ended " << took.count() << " ms after " << signal.name << ", the grace being "
            << std::chrono::milliseconds(quitGrace).count() << " ms";
    }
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

// The caller ignored one quit signal: that one leaves the program running, another still ends it.
struct IgnoredSignal {
    const char* name;
    int ignored;
    int quit;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const IgnoredSignal& each, std::ostream* stream) {
    *stream << each.name;
}

const IgnoredSignal ignoredSignals[] = {
    {"SIGHUP", SIGHUP, SIGTERM},
    {"SIGINT", SIGINT, SIGTERM},
    {"SIGTERM", SIGTERM, SIGINT},
};

class StartedIgnoring : public RunningProgram, public ::testing::WithParamInterface<IgnoredSignal> {};

TEST_P(StartedIgnoring, KeepsRunningAfterThatSignalAndQuitsOnAnother) {
    const IgnoredSignal& each = GetParam();
    startIgnoring(each.ignored);
    ASSERT_TRUE(waitUntil([&] { return hasEnded() || catches(program(), each.quit); }, 60s))
        << "no handler for the other signal";

    send(each.ignored);
    // Handled, it would end the program within the grace whatever the program was doing.
    ASSERT_FALSE(endsWithin(quitLimit)) << "ended by " << each.name << ", wait status " << endStatus();
    send(each.quit);
    ASSERT_TRUE(endsWithin(quitLimit)) << "still running after the other signal";
    EXPECT_TRUE(WIFEXITED(endStatus()) && WEXITSTATUS(endStatus()) == 0) << "wait status " << endStatus();
}

INSTANTIATE_TEST_SUITE_P(Signals, StartedIgnoring, ::testing::ValuesIn(ignoredSignals),
                         testsupport::caseName);

} // namespace
} // namespace apptest
