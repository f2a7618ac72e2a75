#include "SimulatedMacTest.h"
#include "platform/simulated/StateStore.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using platform::ActivationPolicy;
using platform::simulated::Layout;
using platform::simulated::SimulatedProcess;
using platform::simulated::State;
using simtest::Answer;

bool runs(const State& state, const std::string& name, ActivationPolicy policy) {
    return std::any_of(state.processes.begin(), state.processes.end(), [&](const SimulatedProcess& process) {
        return process.name == name && process.activationPolicy == policy && !process.hidden;
    });
}

// The first use of the default root, with nothing but HOME and XDG_STATE_HOME to go by, finds a Mac as a
// user would leave it: what the tools answer, and the files and processes behind them.
TEST(Seed, FirstUseOfTheDefaultRootFindsAPlausibleMac) {
    simtest::TemporaryFolder folder;
    const auto environment = simtest::environmentWith(
        {"HOME=" + folder.path().string(), "XDG_STATE_HOME=" + (folder.path() / "state").string()},
        {"ORVENIL_SIMULATED_MAC"});
    const struct {
        const char* line;
        const char* output;
    } answers[] = {
        {"osascript -e 'output muted of (get volume settings)'", "false\n"},
        {"osascript -e 'input volume of (get volume settings)'", "50\n"},
        {"osascript -e 'tell application \"System Events\" to tell screen saver preferences to get delay "
         "interval'",
         "300\n"},
        {"osascript -e 'tell application \"System Events\" to return screen edge of dock preferences'",
         "bottom\n"},
        {"sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 "
         "'SELECT COUNT(*) FROM LSQuarantineEvent;'",
         "3\n"},
    };
    for (const auto& expected : answers) {
        const Answer answer = simtest::runSimmac({"sh", "-c", expected.line}, environment);
        EXPECT_EQ(answer.status, 0) << expected.line << ": " << answer.error;
        EXPECT_EQ(answer.output, expected.output) << expected.line;
    }

    const Layout layout(folder.path() / "state" / "orvenil" / "simulated-mac");
    EXPECT_EQ(simtest::runSimmac({"sh", "-c", "echo ~"}, environment).output, layout.home().string() + "\n");
    for (const fs::path& folder : {layout.preferences(), layout.trash(), layout.applications()})
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_TRUE(fs::is_regular_file(layout.tccDatabase()));

    const State state = platform::simulated::StateStore(layout).load();
    EXPECT_TRUE(state.osVersion.starts_with("15.")) << state.osVersion;
    EXPECT_TRUE(runs(state, "Finder", ActivationPolicy::Regular));
    EXPECT_TRUE(runs(state, "Dock", ActivationPolicy::Accessory));
    EXPECT_TRUE(runs(state, "WindowManager", ActivationPolicy::Prohibited));
    EXPECT_TRUE(runs(state, "Safari", ActivationPolicy::Regular));
    EXPECT_FALSE(state.recentApplications.empty());
    EXPECT_FALSE(state.recentDocuments.empty());
    EXPECT_TRUE(state.fullDiskAccess);
    EXPECT_TRUE(state.networkReachable);
}

} // namespace
