// Writes past the file-size limit (ulimit -f), by the tools and by the program's own writers, run in real
// processes under a real limit: each fails as a write fails, the file it aimed at stays as it was and
// nothing is left beside it. A change that leaves the state as it was writes nothing, and so succeeds.
#include "SimulatedMacTest.h"
#include "platform/ProcessStart.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/Plist.h"
#include "platform/simulated/PreferenceStore.h"
#include "platform/simulated/StateStore.h"
#include "platform/simulated/SystemLog.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace simtest {
namespace {

namespace fs = std::filesystem;
using platform::simulated::Layout;

// Runs `body` in a child process under this file-size limit and answers its exit status, 128 + the
// signal number when a signal ended it.
int underFileSizeLimit(rlim_t bytes, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Becomes simmac with these arguments on this root, its messages dropped.
int simmacOn(const Layout& layout, std::vector<const char*> arguments) {
    ::setenv("ORVENIL_SIMULATED_MAC", layout.root().c_str(), 1);
    const int silent = ::open("/dev/null", O_WRONLY);
    ::dup2(silent, STDOUT_FILENO);
    ::dup2(silent, STDERR_FILENO);
    arguments.insert(arguments.begin(), "simmac");
    arguments.push_back(nullptr);
    ::execv(SIMMAC_PATH, const_cast<char* const*>(arguments.data()));
    return 126;
}

// A write of the program's own, as the program makes it: 1 when it failed with EFBIG.
int programWrite(const Layout& layout, void (*write)(const Layout&)) {
    platform::guardProcessStart();
    try {
        write(layout);
        return 0;
    } catch (const platform::RuntimeError& error) {
        return error.number() == EFBIG ? 1 : 3;
    }
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& each : fs::directory_iterator(folder))
        names.insert(each.path().filename().string());
    return names;
}

struct WriterCase {
    const char* name;
    fs::path (*target)(const Layout&);
    rlim_t limit;                 // below what the write needs
    const char* line;             // a tool's command line, or
    void (*write)(const Layout&); // one of the program's own writes
    int status;                   // how the tool or the write ends
};

fs::path finderPreferences(const Layout& layout) {
    return layout.preferences() / "com.apple.finder.plist";
}

fs::path globalPreferences(const Layout& layout) {
    return layout.preferences() / ".GlobalPreferences.plist";
}

fs::path stateFile(const Layout& layout) {
    return layout.stateFile();
}

fs::path quarantineDatabase(const Layout& layout) {
    return layout.quarantineDatabase();
}

fs::path systemLog(const Layout& layout) {
    return layout.simmacFolder() / "system.log";
}

const WriterCase writerCases[] = {
    {"DefaultsWriteOfALargeValue", finderPreferences, 8192,
     "defaults write com.apple.finder Padding -string \"$(printf '%020000d' 0)\"", nullptr, 2},
    {"AppearanceByOsascript", globalPreferences, 64,
     "osascript -e 'tell application \"System Events\" to tell appearance preferences to set dark mode to "
     "true'",
     nullptr, 1},
    {"StateChangeByKillall", stateFile, 1024, "killall Finder", nullptr, 2},
    {"RamDiskByHdiutil", stateFile, 1024, "hdiutil attach -nomount ram://512000", nullptr, 2},
    {"HistoryDeletedBySqlite3", quarantineDatabase, 4096,
     "sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 'DELETE FROM "
     "LSQuarantineEvent;'",
     nullptr, 10},
    {"ProgramLogAppendCutShort", systemLog, 1024, nullptr,
     [](const Layout& layout) {
         platform::simulated::SystemLog(layout, "Orvenil").append(std::string(4000, 'x'));
     },
     1},
    {"ProgramPreferenceWrite", finderPreferences, 8192, nullptr,
     [](const Layout& layout) {
         platform::simulated::PreferenceStore(layout).write(
             "com.apple.finder", "Padding", platform::simulated::Plist::string(std::string(20000, 'x')),
             platform::simulated::PreferenceScope::AnyHost);
     },
     1},
    {"ProgramStateWrite", stateFile, 1024, nullptr,
     [](const Layout& layout) {
         platform::simulated::StateStore(layout).update([](auto& state) { ++state.beeps; });
     },
     1},
    // A state that stays as it was is not written, so nothing fails for want of room.
    {"UnchangedStateByOsascript", stateFile, 0, "osascript -e 'set volume without output muted'", nullptr, 0},
    {"UnchangedProgramState", stateFile, 0, nullptr,
     [](const Layout& layout) {
         platform::simulated::StateStore(layout).update([](auto& state) { state.networkReachable = true; });
     },
     0},
};

class FileSizeLimit : public SimulatedMacTest, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(FileSizeLimit, AWritePastItFailsAndLeavesTheFileAsItWas) {
    const WriterCase& each = GetParam();
    platform::simulated::SystemLog(layout(), "test").append("a line before"); // the log has something to keep
    const fs::path target = each.target(layout());
    const std::string before = fileText(target);
    const std::set<std::string> namesBefore = namesIn(target.parent_path());
    if (each.target == systemLog) {
        ASSERT_LT(before.size(), each.limit) << "the append must be cut short, not refused";
    }

    const int status = underFileSizeLimit(each.limit, [&] {
        return each.line != nullptr ? simmacOn(layout(), {"sh", "-c", each.line})
                                    : programWrite(layout(), each.write);
    });

    EXPECT_EQ(status, each.status);
    EXPECT_TRUE(fileText(target) == before) << target << " changed";
    EXPECT_EQ(namesIn(target.parent_path()), namesBefore) << "something was left beside " << target;
}

INSTANTIATE_TEST_SUITE_P(Writers, FileSizeLimit, ::testing::ValuesIn(writerCases), caseName);

// A root that cannot even be seeded under the limit is refused with a message; no part of it stays.
TEST(FileSizeLimitAtSeeding, SimmacInitFailsAndLeavesNothing) {
    const TemporaryFolder folder;
    const Layout layout(folder.path() / "mac");
    const int status = underFileSizeLimit(4096, [&] { return simmacOn(layout, {"init"}); });
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

// A root that lost its state and its download history is seeded again on use; cut short by the limit, that
// leaves no part of a database behind, so the next use makes it whole.
class FileSizeLimitAtReseeding : public SimulatedMacTest {};

TEST_F(FileSizeLimitAtReseeding, LeavesNoPartOfADatabase) {
    fs::remove(layout().stateFile());
    fs::remove(layout().quarantineDatabase());
    EXPECT_EQ(underFileSizeLimit(4096, [&] { return simmacOn(layout(), {"show"}); }), 2);
    EXPECT_FALSE(fs::exists(layout().quarantineDatabase()));
    EXPECT_EQ(sh("sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 'SELECT count(*) "
                 "FROM LSQuarantineEvent;'")
                  .output,
              "3\n");
}

} // namespace
} // namespace simtest
