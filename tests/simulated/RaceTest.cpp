#include "SimulatedMacTest.h"

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>

// Kills and races around resets and writes. They take some seconds, so CTest labels them "slow".
namespace {

namespace fs = std::filesystem;
using simtest::Answer;

class Race : public simtest::SimulatedMacTest {
protected:
    // Starts `program` with the arguments on this root (a tool link's name picks the tool) and kills it
    // with SIGKILL after a pseudo-random moment of up to `longest`.
    void startAndKill(const fs::path& program, const std::vector<std::string>& arguments,
                      std::chrono::microseconds longest) {
        std::vector<std::string> words = {program.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        const pid_t pid = simtest::startProcess(
            words, simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + layout().root().string()}));
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<std::int64_t>(0, longest.count())(random_)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }

    // The names in the folder that start with this prefix.
    static std::vector<std::string> namesStarting(const fs::path& folder, const std::string& prefix) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with(prefix))
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

private:
    std::mt19937 random_{20240611};
};

TEST_F(Race, ToolsRunDuringResetsSeeAWholeRootEachTime) {
    // Ten resets in the background while four loops of tools read and write; the status is that of the
    // first step that failed.
    const Answer answer =
        sh("i=0; while [ $i -lt 10 ]; do " + simtest::quoted(SIMMAC_PATH) +
           " init > /dev/null || exit 1; i=$((i + 1)); done & pids=$!;"
           " for k in 1 2 3 4; do ( j=0; while [ $j -lt 30 ]; do j=$((j + 1));"
           " defaults read com.apple.dock orientation > /dev/null || exit 2; killall Finder || exit 3;"
           " defaults write com.example.race k$k -int $j || exit 4; done ) & pids=\"$pids $!\"; done;"
           " status=0; for p in $pids; do wait $p || status=$?; done; exit $status");
    EXPECT_EQ(answer.status, 0) << answer.error;
    EXPECT_EQ(simmac({"show"}).status, 0);
}

TEST_F(Race, AResetKilledMidwayLeavesTheOldRootOrTheNewWhole) {
    for (int run = 0; run < 20; ++run) {
        startAndKill(SIMMAC_PATH, {"init"}, std::chrono::milliseconds(600));
        const Answer show = simmac({"show"});
        ASSERT_EQ(show.status, 0) << "run " << run << ": " << show.error;
        for (const fs::path& folder :
             {layout().applications(), layout().preferences(), layout().coreServices()})
            ASSERT_TRUE(fs::is_directory(folder)) << "run " << run << ": " << folder;
    }
    // The next build removes what killed ones left beside the root.
    ASSERT_EQ(simmac({"init"}).status, 0);
    EXPECT_EQ(namesStarting(layout().root().parent_path(), "."), std::vector<std::string>());
}

TEST_F(Race, WritersKilledMidwayLeaveNoTemporaryFileOnceWrittenAgain) {
    const std::string large(100 * 1024, 'x');
    for (int run = 0; run < 40; ++run)
        startAndKill(layout().toolsFolder() / "defaults", {"write", "com.example.kill", "k", large},
                     std::chrono::milliseconds(150));
    ASSERT_EQ(sh("defaults write com.example.kill k done && killall Finder").status, 0);
    EXPECT_EQ(namesStarting(layout().preferences(), ".com.example.kill.plist."), std::vector<std::string>());
    EXPECT_EQ(namesStarting(layout().simmacFolder(), ".state.plist."), std::vector<std::string>());
    EXPECT_EQ(sh("defaults read com.example.kill k").output, "done\n");
}

} // namespace
