// The real program started with some of its standard streams closed, or with standard error a pipe nobody
// reads, while it writes diagnostics from its first moment (Qt's plugin loader, asked to): a closed stream
// is taken by /dev/null, no diagnostic ends it or kills it, and SIGTERM still ends it with status 0.
#include "RunningProgram.h"
#include "support/StandardStreamCases.h"

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace apptest {
namespace {

using namespace std::chrono_literals;

using testsupport::StreamsCase;
using testsupport::streamsCases;

class ProgramStreams : public RunningProgram, public ::testing::WithParamInterface<StreamsCase> {};

TEST_P(ProgramStreams, AreTakenAndNoDiagnosticEndsTheProgram) {
    const StreamsCase& each = GetParam();
    std::vector<simtest::GivenDescriptor> given;
    for (const int number : each.closed)
        given.push_back({number});
    const platform::Descriptor nobodyReads = simtest::pipeNobodyReads();
    if (each.errorToAPipeNobodyReads)
        given.push_back({STDERR_FILENO, nobodyReads.get()});
    start({"QT_DEBUG_PLUGINS=1"}, given);

    ASSERT_TRUE(waitUntil([&] { return hasEnded() || opened(); }, 60s)) << "the program did not start";
    // A diagnostic read as a quit signal would end it at the event loop's next turn.
    ASSERT_FALSE(endsWithin(2s)) << "it ended by itself, wait status " << endStatus();
    for (const int number : each.closed) {
        std::error_code error;
        const std::string fd = "/proc/" + std::to_string(program()) + "/fd/" + std::to_string(number);
        EXPECT_EQ(std::filesystem::read_symlink(fd, error), "/dev/null") << "descriptor " << number;
    }
    send(SIGTERM);
    ASSERT_TRUE(endsWithin(quitLimit)) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(endStatus()) && WEXITSTATUS(endStatus()) == 0) << "wait status " << endStatus();
}

INSTANTIATE_TEST_SUITE_P(Streams, ProgramStreams, ::testing::ValuesIn(streamsCases), testsupport::caseName);

} // namespace
} // namespace apptest
