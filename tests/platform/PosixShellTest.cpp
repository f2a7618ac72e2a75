/*
 * Tests platform::PosixShell, which runs one command line through /bin/sh and returns a ShellRun
 * with a status, an errorCode and the output, while keeping the error stream apart in
 * errorOutput(). Table-driven cases check the shell's own results, both streams flooded in each
 * order, and lines that cannot be started. Single tests check the environment, the descriptors,
 * signal state, interrupted waits and the reaping of children. Each run() replaces the last one's
 * error output, so every test reads errorOutput() right after the run it means. Several tests
 * change process-wide state around a run: an environment variable, signal handlers and the mask, a
 * timer, or the descriptor limit.
 */
#include "platform/PosixShell.h"

#include "platform/RuntimeError.h"
#include "support/CaseName.h"
#include "support/DescriptorsUsedUp.h"
#include "support/ScopedVariable.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::PosixShell;
using platform::ShellRun;

struct LineCase {
    const char* name;
    const char* line;
    std::int64_t status;
    std::string output;
    std::string errorOutput;
};

// A shell killed by a signal reports 128 plus its number, e.g. 128 + 9 = 137 for SIGKILL; $$ is
// the shell itself. Because cat returns at once, standard input is already at its end, and
// readlink shows it is /dev/null.
const LineCase lineCases[] = {
    {"AndStopsAfterFailure", "false && echo reached", 1, "", ""},
    {"AndGoesOnAfterSuccess", "true && echo reached", 0, "reached\n", ""},
    {"CommandSubstitution", R"(echo "[$(printf 'in  side')]")", 0, "[in  side]\n", ""},
    {"Quoting", R"(printf '%s|' 'a  $b' "c \"d\" \$e" 'f"g')", 0, R"(a  $b|c "d" $e|f"g|)", ""},
    {"RedirectionsSilenceBothStreams", "{ echo out; echo err >&2; } > /dev/null 2>&1; echo after", 0,
     "after\n", ""},
    {"ErrorMergedOnRequest", "{ echo warn >&2; } 2>&1", 0, "warn\n", ""},
    // A failing osascript: its message must not turn into an output the caller would compare.
    {"ErrorStreamKeptApart", "echo 'execution error: nope (-1728)' >&2; exit 1", 1, "",
     "execution error: nope (-1728)\n"},
    {"OutputUntrimmed", R"(printf ' 1\n')", 0, " 1\n", ""},
    {"StatusAboveOne", "exit 2", 2, "", ""},
    {"HighestStatus", "echo partial; exit 255", 255, "partial\n", ""},
    {"KilledBySignal", "echo before; kill -KILL $$", 128 + SIGKILL, "before\n", ""},
    {"TerminatedBySignal", "kill -TERM $$", 128 + SIGTERM, "", ""},
    {"InputIsEmpty", "cat; echo end", 0, "end\n", ""},
    {"InputIsDevNull", "readlink /proc/$$/fd/0", 0, "/dev/null\n", ""},
};

class PosixShellLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(PosixShellLine, AnswersAsTheShellDoes) {
    const LineCase& expected = GetParam();
    PosixShell shell;
    const ShellRun run = shell.run(expected.line);
    EXPECT_EQ(run.status, expected.status);
    // errorCode equals status in every case here, the signal cases included.
    EXPECT_EQ(run.errorCode, expected.status);
    EXPECT_EQ(run.output, expected.output);
    EXPECT_EQ(shell.errorOutput(), expected.errorOutput);
}

INSTANTIATE_TEST_SUITE_P(Lines, PosixShellLine, ::testing::ValuesIn(lineCases), testsupport::caseName);

TEST(PosixShell, EachRunReplacesTheLastOne) {
    PosixShell shell;
    // The first run leaves status 3 and text on both streams. The second must keep none of that,
    // its empty error output above all.
    shell.run("echo first; echo first >&2; exit 3");
    const ShellRun second = shell.run("echo second");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.output, "second\n");
    EXPECT_EQ(shell.errorOutput(), "");
}

// Several MiB on each stream, in every order: reading one stream to its end before the other would
// leave the child blocked on a full pipe and the run hanging.
struct FloodCase {
    const char* name;
    const char* line;
};

// 4194304 bytes is 4 MiB, the same as 4 << 20 below. tr turns each zero byte into e on the error
// stream or o on the output.
const FloodCase floodCases[] = {
    {"ErrorFirst", "head -c 4194304 /dev/zero | tr '\\0' e >&2; head -c 4194304 /dev/zero | tr '\\0' o"},
    {"OutputFirst", "head -c 4194304 /dev/zero | tr '\\0' o; head -c 4194304 /dev/zero | tr '\\0' e >&2"},
    {"BothAtOnce",
     "head -c 4194304 /dev/zero | tr '\\0' e >&2 & head -c 4194304 /dev/zero | tr '\\0' o; wait"},
};

class PosixShellFlood : public ::testing::TestWithParam<FloodCase> {};

TEST_P(PosixShellFlood, ReadsBothStreamsWhole) {
    PosixShell shell;
    const ShellRun run = shell.run(GetParam().line);
    EXPECT_EQ(run.status, 0);
    // EXPECT_TRUE on == keeps the 4 MiB strings out of any failure message, which prints only
    // their sizes.
    EXPECT_TRUE(run.output == std::string(4 << 20, 'o')) << run.output.size() << " bytes of output";
    EXPECT_TRUE(shell.errorOutput() == std::string(4 << 20, 'e'))
        << shell.errorOutput().size() << " bytes of error output";
}

INSTANTIATE_TEST_SUITE_P(Orders, PosixShellFlood, ::testing::ValuesIn(floodCases), testsupport::caseName);

TEST(PosixShell, ChildGetsExactlyTheGivenEnvironment) {
    const testsupport::ScopedVariable parentOnly("ORVENIL_PARENT_ONLY", "leaked");
    // ~ expands to HOME, spaces and all. ${ORVENIL_PARENT_ONLY-unset} prints "unset" only when
    // that variable is absent, so a variable from the parent must not reach the child.
    PosixShell shell({"HOME=/tmp/simulated home", "PATH=/usr/bin:/bin", "ORVENIL_MARK=a  b"});
    const ShellRun run = shell.run(R"(echo ~; echo "$PATH|$ORVENIL_MARK|${ORVENIL_PARENT_ONLY-unset}")");
    EXPECT_EQ(run.output, "/tmp/simulated home\n/usr/bin:/bin|a  b|unset\n");
}

TEST(PosixShell, ChildInheritsThisProcessEnvironmentByDefault) {
    const testsupport::ScopedVariable parentOnly("ORVENIL_PARENT_ONLY", "inherited");
    PosixShell shell;
    EXPECT_EQ(shell.run(R"(echo "$ORVENIL_PARENT_ONLY")").output, "inherited\n");
}

TEST(PosixShell, ChildSeesOnlyItsStandardDescriptors) {
    const int stray = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    ASSERT_GE(stray, 0);
    PosixShell shell;
    // `ls` lists the shell's descriptors from outside; `:` keeps the shell from replacing itself with ls.
    const ShellRun run = shell.run("ls /proc/$$/fd; :");
    ::close(stray);
    // The listing must be exactly 0, 1 and 2, so neither the stray descriptor nor any pipe end of
    // the parent reaches the shell.
    EXPECT_EQ(run.output, "0\n1\n2\n");
}

// The iterator's own descriptor is counted each time, so two counts taken this way still compare
// equal.
std::ptrdiff_t openDescriptors() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
}

TEST(PosixShell, HundredRunsLeaveNoDescriptorOpenAndNoChildUnreaped) {
    const std::ptrdiff_t before = openDescriptors();
    PosixShell shell;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(shell.run("echo out; echo err >&2; exit $((" + std::to_string(i) + " % 3))").status, i % 3);
    EXPECT_EQ(openDescriptors(), before);
    errno = 0;
    // With WNOHANG, waitpid(-1) fails with ECHILD only when this process has no children left, so
    // every shell has been reaped. errno is cleared first so that only this call sets it.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(PosixShell, InterruptedWaitsAreResumed) {
    // A handler without SA_RESTART and a timer firing every millisecond: poll, read and waitpid are
    // interrupted again and again while the child runs.
    struct sigaction tick = {};
    tick.sa_handler = [](int) {};
    struct sigaction previous = {};
    ASSERT_EQ(::sigaction(SIGALRM, &tick, &previous), 0);
    // Both the first expiry and the interval are 1000 microseconds.
    const itimerval everyMillisecond = {{0, 1000}, {0, 1000}};
    const itimerval stopped = {};
    ::setitimer(ITIMER_REAL, &everyMillisecond, nullptr);

    PosixShell shell;
    const ShellRun run = shell.run("sleep 0.2; echo late >&2; echo late; exit 4");

    ::setitimer(ITIMER_REAL, &stopped, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    // Output written after 0.2 s of about one interruption per millisecond must still arrive
    // whole, along with the status.
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.output, "late\n");
    EXPECT_EQ(shell.errorOutput(), "late\n");
}

TEST(PosixShell, ChildStartsWithDefaultSignalHandling) {
    // What this process does with its own signals must not change how a command line behaves.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousPipe = {};
    // An ignored SIGPIPE and a blocked SIGTERM both carry over exec. Unless the child resets them,
    // yes would report a broken pipe instead of dying quietly, and kill -TERM $$ would not end the
    // shell.
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previousPipe), 0);
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    sigset_t previousMask;
    ASSERT_EQ(::sigprocmask(SIG_BLOCK, &terminate, &previousMask), 0);

    PosixShell shell;
    const ShellRun run = shell.run("yes | head -c 2; kill -TERM $$");

    ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGPIPE, &previousPipe, nullptr);
    EXPECT_EQ(run.status, 128 + SIGTERM);
    // head -c 2 of yes's "y\ny\n…" is "y\n".
    EXPECT_EQ(run.output, "y\n");
    EXPECT_EQ(shell.errorOutput(), ""); // no "Broken pipe" from yes
}

// A line that cannot be started is a failed run, as a shell reports a command it could not run; the
// reason goes to the report (whose own failure changes nothing) and to the error output.
struct StartFailureCase {
    const char* name;
    std::size_t lineLength;
    bool descriptorsUsedUp;
    int number; // why, as errno
};

// 1 << 20 colons make a single argument of 1 MiB.
const StartFailureCase startFailureCases[] = {
    {"ArgumentTooLong", 1 << 20, false, E2BIG}, // longer than the kernel takes
    {"NoDescriptorLeft", 1, true, EMFILE},      // the pipes cannot be made
};

class PosixShellStartFailure : public ::testing::TestWithParam<StartFailureCase> {};

TEST_P(PosixShellStartFailure, IsAFailedRunWithStatus127AndItsReasonReported) {
    const StartFailureCase& each = GetParam();
    const std::ptrdiff_t before = openDescriptors();
    std::vector<std::string> reported;
    // The reporter throws so the test can show that its failure leaves the run's result unchanged.
    PosixShell shell([&reported](const std::string& reason) {
        reported.push_back(reason);
        throw platform::RuntimeError("the log is out of reach too");
    });
    ShellRun run;
    {
        // The limit lives only inside these braces, so it is lifted before the descriptor count
        // and before the later "echo again" run, which needs new pipes.
        std::optional<testsupport::DescriptorsUsedUp> limit;
        if (each.descriptorsUsedUp)
            limit.emplace();
        run = shell.run(std::string(each.lineLength, ':'));
    }
    EXPECT_EQ(run.status, 127);
    EXPECT_EQ(run.errorCode, 127);
    EXPECT_EQ(run.output, "");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].starts_with("Cannot run /bin/sh: ")) << reported[0];
    EXPECT_TRUE(reported[0].ends_with(std::strerror(each.number))) << reported[0];
    // The reason reaches the error output with a newline after it, as a shell would print it.
    EXPECT_EQ(shell.errorOutput(), reported[0] + "\n");
    EXPECT_EQ(openDescriptors(), before);
    // After a failed start, the same shell object still runs a line normally.
    EXPECT_EQ(shell.run("echo again").output, "again\n");
}

INSTANTIATE_TEST_SUITE_P(Causes, PosixShellStartFailure, ::testing::ValuesIn(startFailureCases),
                         testsupport::caseName);

} // namespace
