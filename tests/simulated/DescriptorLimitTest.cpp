// Few descriptors left: taking the simulated Mac's lock ends at once with the real reason ("Too many open
// files") at whichever step the descriptors run out, in a tool and in the program's own process; it never
// spins, nor waits out the bound, for something no other process will ever give back.
#include "SimulatedMacTest.h"
#include "platform/PosixShell.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/RootFolder.h"
#include "platform/simulated/StateStore.h"
#include "support/DescriptorsUsedUp.h"

#include <filesystem>

namespace simtest {
namespace {

namespace fs = std::filesystem;

std::string tooManyFor(const fs::path& lock) {
    return "Cannot lock " + lock.string() + ": Too many open files";
}

struct LimitedTool {
    const char* name;
    const char* tool; // a tool link of the root, or "simmac" itself
    const char* arguments;
    int limit; // ulimit -n: standard input, output and error take three
};

const LimitedTool limitedTools[] = {
    // Two left: the lock file opens and is locked, and reaching it again to check it is in place cannot.
    {"DefaultsWrite", "defaults", "write com.example.limited key -int 1", 5},
    {"Killall", "killall", "Finder", 5},
    {"Hdiutil", "hdiutil", "attach -nomount ram://512", 5},
    {"SimmacSet", "simmac", "set network unreachable", 5},
    // One left: the lock file cannot be opened.
    {"DefaultsWriteOneLeft", "defaults", "write com.example.limited key -int 1", 4},
};

class ToolWithFewDescriptors : public SimulatedMacTest, public ::testing::WithParamInterface<LimitedTool> {};

TEST_P(ToolWithFewDescriptors, FailsAtOnceSayingWhy) {
    if (testsupport::sanitizersNeedDescriptors)
        GTEST_SKIP() << "the sanitizers in the tool cannot check it with few descriptors left";
    const LimitedTool& each = GetParam();
    const fs::path tool =
        each.tool == std::string("simmac") ? fs::path(SIMMAC_PATH) : layout().toolsFolder() / each.tool;
    // A tool that spins runs out of processor time (status 152 or 137) rather than holding the suite.
    platform::PosixShell shell(environmentWith({"ORVENIL_SIMULATED_MAC=" + layout().root().string()}));
    const platform::ShellRun run = shell.run("ulimit -t 20 && ulimit -n " + std::to_string(each.limit) +
                                             " && exec " + quoted(tool) + " " + each.arguments);

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(shell.errorOutput(), std::string(each.tool) + ": " + tooManyFor(layout().lockFile()) + "\n");
}

INSTANTIATE_TEST_SUITE_P(SimulatedMac, ToolWithFewDescriptors, ::testing::ValuesIn(limitedTools), caseName);

struct LimitedStep {
    const char* name;
    int left; // descriptors this process may still open
};

const LimitedStep limitedSteps[] = {
    {"TheRoot", 0},
    {"TheLockFile", 1}, // the root opens, the lock file's folder does not
    {"TheCheckAfterLocking", 2},
};

class StoreWithFewDescriptors : public SimulatedMacTest, public ::testing::WithParamInterface<LimitedStep> {};

TEST_P(StoreWithFewDescriptors, FailsAtOnceSayingWhy) {
    if (testsupport::sanitizersNeedDescriptors)
        GTEST_SKIP() << "the sanitizers cannot check a write with no descriptor left";
    std::string told;
    std::int64_t number = 0;
    {
        const testsupport::DescriptorsUsedUp limit(GetParam().left);
        try {
            platform::simulated::StateStore(layout()).update([](auto& state) { ++state.beeps; });
        } catch (const platform::RuntimeError& error) {
            told = error.what();
            number = error.number();
        }
    }
    EXPECT_EQ(told, tooManyFor(layout().lockFile()));
    EXPECT_EQ(number, EMFILE);
}

INSTANTIATE_TEST_SUITE_P(SimulatedMac, StoreWithFewDescriptors, ::testing::ValuesIn(limitedSteps), caseName);

// Making a new root beside the old one with no descriptor left: its build folder cannot be opened to be
// locked, which no other process will change, so it is given up at once and nothing stays behind.
TEST(RootBuildWithNoDescriptor, FailsAtOnceAndLeavesNothing) {
    if (testsupport::sanitizersNeedDescriptors)
        GTEST_SKIP() << "the sanitizers cannot check a build with no descriptor left";
    const TemporaryFolder folder;
    const fs::path root = folder.path() / "mac";
    std::string told;
    {
        const testsupport::DescriptorsUsedUp limit(0);
        try {
            const platform::simulated::RootBuild build{platform::simulated::Layout(root)};
        } catch (const platform::RuntimeError& error) {
            told = error.what();
        }
    }
    EXPECT_EQ(told, "Cannot create the simulated Mac in " + root.string() + ": Too many open files");
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

} // namespace
} // namespace simtest
