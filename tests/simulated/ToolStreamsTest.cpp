// simmac, as a tool and as its verbs, at the edges of its own process: started with standard streams closed
// or with standard error a pipe nobody reads, it ends with its usual status; output it cannot write (a full
// disk, a pipe nobody reads) is said on standard error, in the tool's name, and fails the tool.
#include "SimulatedMacTest.h"
#include "support/StandardStreamCases.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace simtest {
namespace {

namespace fs = std::filesystem;

// How a run ended (its wait status), and what it wrote on standard error.
struct Ended {
    int waitStatus;
    std::string error;
};

class ToolStreams : public SimulatedMacTest {
protected:
    fs::path file(const char* name) const { return layout().root().parent_path() / name; }

    // Runs the program (simmac or one of the tools) with the arguments on this root, with these descriptors
    // given, to its end. Standard error, unless given, goes to a file read back.
    Ended run(const fs::path& program, std::vector<std::string> arguments,
              std::vector<GivenDescriptor> given) const {
        const platform::Descriptor error(
            ::open(file("error").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (std::none_of(given.begin(), given.end(),
                         [](const GivenDescriptor& each) { return each.number == STDERR_FILENO; }))
            given.push_back({STDERR_FILENO, error.get()});
        arguments.insert(arguments.begin(), program.string());
        const pid_t pid = startProcess(
            arguments, environmentWith({"ORVENIL_SIMULATED_MAC=" + layout().root().string()}), given);
        int status = -1;
        ::waitpid(pid, &status, 0);
        return {status, fileText(file("error"))};
    }
};

using testsupport::StreamsCase;
using testsupport::streamsCases;

class StandardStreams : public ToolStreams, public ::testing::WithParamInterface<StreamsCase> {};

// The line notes what simmac holds as its standard descriptors while it runs, then runs a tool that answers
// on standard output and one that fails with a message.
TEST_P(StandardStreams, AreTakenAndTheToolsEndAsUsual) {
    const StreamsCase& each = GetParam();
    const auto closed = [&](int number) {
        return std::find(each.closed.begin(), each.closed.end(), number) != each.closed.end();
    };
    std::vector<GivenDescriptor> given;
    for (const int number : each.closed)
        given.push_back({number});
    const platform::Descriptor output(
        ::open(file("output").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!closed(STDOUT_FILENO))
        given.push_back({STDOUT_FILENO, output.get()});
    const platform::Descriptor nobodyReads = pipeNobodyReads();
    if (each.errorToAPipeNobodyReads)
        given.push_back({STDERR_FILENO, nobodyReads.get()});

    const Ended ended =
        run(SIMMAC_PATH,
            {"sh", "-c",
             "/usr/bin/readlink /proc/$PPID/fd/0 /proc/$PPID/fd/1 /proc/$PPID/fd/2 > " +
                 quoted(file("held").string()) + "; defaults read com.apple.dock orientation; killall Nope"},
            given);

    EXPECT_TRUE(WIFEXITED(ended.waitStatus) && WEXITSTATUS(ended.waitStatus) == 1)
        << "wait status " << ended.waitStatus;
    std::istringstream held(fileText(file("held")));
    for (int number = 0; number < 3; ++number) {
        std::string target;
        std::getline(held, target);
        if (closed(number)) {
            EXPECT_EQ(target, "/dev/null") << "descriptor " << number;
        }
    }
    if (!closed(STDOUT_FILENO)) {
        EXPECT_EQ(fileText(file("output")), "bottom\n");
    }
    if (!closed(STDERR_FILENO) && !each.errorToAPipeNobodyReads) {
        EXPECT_EQ(ended.error, "No matching processes belonging to you were found\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Simmac, StandardStreams, ::testing::ValuesIn(streamsCases), caseName);

// A tool or verb that writes its answer on standard output.
struct OutputCase {
    const char* name;
    const char* tool; // nullptr: simmac itself
    std::vector<std::string> arguments;
};

const OutputCase outputCases[] = {
    {"SimmacShow", nullptr, {"show"}},
    {"SimmacHelp", nullptr, {"--help"}},
    {"SimmacSh", nullptr, {"sh", "-c", "echo written"}},
    {"SimmacShWithAnErrorAfter", nullptr, {"sh", "-c", "echo written; killall Nope"}},
    {"DefaultsRead", "defaults", {"read", "com.apple.dock"}},
    {"Osascript", "osascript", {"-e", "input volume of (get volume settings)"}},
    {"Ping", "ping", {"-c", "1", "-t", "2", "192.0.2.1"}},
};

// Where the output goes, and why it cannot be written there.
struct Sink {
    const char* name;
    platform::Descriptor (*open)();
    int number; // errno
};

const Sink sinks[] = {
    {"DevFull", [] { return platform::Descriptor(::open("/dev/full", O_WRONLY | O_CLOEXEC)); }, ENOSPC},
    {"PipeNobodyReads", pipeNobodyReads, EPIPE},
};

void PrintTo(const OutputCase& each, std::ostream* stream) {
    *stream << each.name;
}

void PrintTo(const Sink& each, std::ostream* stream) {
    *stream << each.name;
}

class UnwritableOutput : public ToolStreams,
                         public ::testing::WithParamInterface<std::tuple<OutputCase, Sink>> {};

TEST_P(UnwritableOutput, IsSaidOnStandardErrorAndFailsTheTool) {
    const auto& [each, sink] = GetParam();
    const platform::Descriptor output = sink.open();
    const fs::path program =
        each.tool != nullptr ? layout().toolsFolder() / each.tool : fs::path(SIMMAC_PATH);

    const Ended ended = run(program, each.arguments, {{STDOUT_FILENO, output.get()}});

    EXPECT_TRUE(WIFEXITED(ended.waitStatus) && WEXITSTATUS(ended.waitStatus) == 2)
        << "wait status " << ended.waitStatus;
    const std::string said =
        program.filename().string() + ": write error: " + std::strerror(sink.number) + "\n";
    EXPECT_TRUE(ended.error.ends_with(said)) << ended.error;
}

INSTANTIATE_TEST_SUITE_P(Simmac, UnwritableOutput,
                         ::testing::Combine(::testing::ValuesIn(outputCases), ::testing::ValuesIn(sinks)),
                         [](const ::testing::TestParamInfo<std::tuple<OutputCase, Sink>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The command lines that simmac's shell runs keep the signals its caller ignored (nohup's rule reaches the
// whole job), and only those: the ones simmac ignores for itself (SIGPIPE, SIGXFSZ) are back at their
// default there. The line's shell reads its own set of ignored signals.
struct IgnoredCase {
    const char* name;
    const char* ignoredByCaller; // as `trap` names them
    unsigned long long shownIgnored;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const IgnoredCase& each, std::ostream* stream) {
    *stream << each.name;
}

const IgnoredCase ignoredCases[] = {
    {"None", "", 0},
    {"Hangup", "HUP", 1ull << (SIGHUP - 1)},
    {"QuitSignals", "HUP INT TERM", 1ull << (SIGHUP - 1) | 1ull << (SIGINT - 1) | 1ull << (SIGTERM - 1)},
    {"BrokenPipe", "PIPE", 1ull << (SIGPIPE - 1)},
};

class CommandLineSignals : public ToolStreams, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(CommandLineSignals, KeepWhatTheCallerIgnored) {
    const IgnoredCase& each = GetParam();
    const std::string ownIgnored = "while read -r key value; do if [ \"$key\" = SigIgn: ]; then echo "
                                   "\"$value\"; fi; done </proc/self/status";
    const std::string ignoring =
        *each.ignoredByCaller == '\0' ? "" : std::string("trap '' ") + each.ignoredByCaller + "; ";
    const Answer answer = sh(ignoring + "exec " + quoted(SIMMAC_PATH) + " sh -c " + quoted(ownIgnored));
    ASSERT_EQ(answer.status, 0) << answer.error;
    const unsigned long long standardSignals = (1ull << 31) - 1; // those above are the C library's own
    EXPECT_EQ(std::stoull(answer.output, nullptr, 16) & standardSignals, each.shownIgnored) << answer.output;
}

INSTANTIATE_TEST_SUITE_P(Simmac, CommandLineSignals, ::testing::ValuesIn(ignoredCases), caseName);

} // namespace
} // namespace simtest
