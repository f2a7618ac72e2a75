#include "SimulatedMacTest.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using simtest::Answer;

// Everything under a folder: each entry's kind, permissions, size, time and content.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::file_status status = fs::symlink_status(entry.path());
        std::ostringstream description;
        description << static_cast<int>(status.type()) << ' ' << static_cast<int>(status.permissions()) << ' '
                    << fs::last_write_time(entry.path()).time_since_epoch().count();
        if (fs::is_regular_file(status))
            description << ' ' << std::ifstream(entry.path()).rdbuf();
        entries[entry.path().lexically_relative(folder).string()] = description.str();
    }
    return entries;
}

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Every tool and verb, run with the root in its default place: nothing but the root may change.
TEST(Isolation, NothingOutsideTheDefaultRootIsTouched) {
    simtest::TemporaryFolder folder;
    const fs::path home = folder.path() / "home";
    const fs::path stateHome = folder.path() / "state";
    // A real-looking home, with the very files the simulated Mac has its own copies of.
    writeFile(home / "Library/Preferences/com.apple.finder.plist", "real finder preferences");
    writeFile(home / "Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2", "real history");
    writeFile(home / ".Trash/kept.txt", "kept");
    writeFile(home / ".local/state/other/file", "other program's state");
    fs::create_directory(stateHome);
    const auto before = snapshot(folder.path());

    const auto environment = simtest::environmentWith(
        {"HOME=" + home.string(), "XDG_STATE_HOME=" + stateHome.string()}, {"ORVENIL_SIMULATED_MAC"});
    const std::vector<std::vector<std::string>> runs = {
        {"init"},
        {"sh", "-c",
         "/usr/bin/defaults write com.apple.finder CreateDesktop -bool FALSE && killall Finder;"
         " /usr/bin/defaults delete com.apple.finder CreateDesktop; defaults -currentHost write "
         "com.apple.screensaver "
         "idleTime -int 0; /usr/bin/killall WindowManager; open -a "
         "/System/Library/CoreServices/ScreenSaverEngine.app;"
         " ping -c 1 -t 2 example.com > /dev/null 2>&1; echo made > ~/made.txt; : > ~/.Trash/'Ancienne "
         "note.txt';"
         " sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 'DELETE FROM "
         "LSQuarantineEvent;'"},
        {"set", "full-disk-access", "denied"},
        {"set", "brastel", "missing"},
        {"set", "network", "unreachable"},
        {"show"},
    };
    for (const auto& arguments : runs) {
        const Answer answer = simtest::runSimmac(arguments, environment);
        EXPECT_EQ(answer.status, 0) << arguments.front() << ": " << answer.error;
    }

    const fs::path root = stateHome / "orvenil" / "simulated-mac";
    EXPECT_TRUE(fs::exists(root / "Users/user/made.txt"));
    auto after = snapshot(folder.path());
    EXPECT_TRUE(after.count("state/orvenil/simulated-mac/simmac/state.plist"));
    std::erase_if(after, [](const auto& entry) { return entry.first.starts_with("state/orvenil"); });
    // The state folder itself gained the root's parent, so its time may change; nothing else may.
    after.erase("state");
    auto expected = before;
    expected.erase("state");
    EXPECT_EQ(after, expected);
}

// The shell reaches the simulated tools however their macOS paths are written, and no other program of
// the machine by its name.
const simtest::LineCase reachCases[] = {
    {"QuotedPath", "\"/usr/bin/killall\" Dock && echo restarted", 0, "restarted\n", ""},
    {"SingleQuotedPath", "'/usr/bin/killall' Dock && echo restarted", 0, "restarted\n", ""},
    {"AssignedPath", "x=/usr/bin/killall; \"$x\" Dock && echo restarted", 0, "restarted\n", ""},
    {"AssignedQuotedPath", "x=\"/usr/bin/killall\"; \"$x\" Dock && echo restarted", 0, "restarted\n", ""},
    {"NestedShell", "sh -c '/usr/bin/killall Dock && echo restarted'", 0, "restarted\n", ""},
    {"ToolsByName", "killall -V", 1, "", "usage: killall"},
    {"NoOtherProgramByName",
     "for p in pkill kill id ls rm env reboot systemctl; do command -v $p; done; echo none", 0,
     "kill\nnone\n", ""},
    {"RealToolsTheLinesNeed", "command -v sh sqlite3 > /dev/null && echo found", 0, "found\n", ""},
};

class ShellReach : public simtest::LineTest {};

TEST_P(ShellReach, IsTheSimulatedMacOnly) {
    expectAnswer(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Simmac, ShellReach, ::testing::ValuesIn(reachCases), simtest::caseName);

struct Sqlite3Case {
    const char* name;
    const char* sql;        // what follows the database; OUTSIDE stands for a folder outside the root
    const char* errorStart; // how the standard error begins; nullptr: sqlite3's own words
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Sqlite3Case& each, std::ostream* stream) {
    *stream << each.name;
}

const Sqlite3Case sqlite3Cases[] = {
    {"Attach", "'ATTACH \"OUTSIDE/attached.db\" AS other; CREATE TABLE other.t(x);'", nullptr},
    {"VacuumInto", "'VACUUM INTO \"OUTSIDE/copy.db\";'", nullptr},
    {"JsonOption", "-json 'SELECT 1;'",
     "sqlite3: no option is simulated: -json\nUsage: sqlite3 FILENAME SQL"},
    {"CmdOptionAfterTheDatabase", "'SELECT 1;' -cmd 'SELECT 2;'", "sqlite3: no option is simulated: -cmd\n"},
    {"TraceToAFile", "'.trace OUTSIDE/trace.txt' 'SELECT 1;'",
     "sqlite3: no dot-command is simulated: .trace"},
    {"Testcase", "'.testcase x' 'SELECT 1;'", "sqlite3: no dot-command is simulated: .testcase"},
    {"FsdirReadsAFile", "'SELECT data FROM FsDir(\"OUTSIDE/kept.txt\");'", "sqlite3: fsdir is not simulated"},
    // Every argument is SQL of its own: a later one is checked as the first is.
    {"TraceInTheSecondArgument", "'SELECT 1;' '.trace OUTSIDE/trace.txt'",
     "sqlite3: no dot-command is simulated: .trace"},
    {"FsdirInTheThirdArgument", "'SELECT 1;' 'SELECT 2;' 'SELECT data FROM fsdir(\"OUTSIDE/kept.txt\");'",
     "sqlite3: fsdir is not simulated"},
    {"StandardInput", "< OUTSIDE/lines.sql", "sqlite3: the SQL is read from the arguments only\n"},
};

class Sqlite3Reach : public simtest::SimulatedMacTest, public ::testing::WithParamInterface<Sqlite3Case> {};

// Run from a folder outside the root, which it names: nothing there is read, made or changed.
TEST_P(Sqlite3Reach, IsTheRootOnly) {
    const Sqlite3Case& each = GetParam();
    const fs::path outside = layout().root().parent_path() / "outside";
    writeFile(outside / "kept.txt", "kept");
    writeFile(outside / "lines.sql", ".trace " + (outside / "trace.txt").string() + "\nSELECT 1;\n");
    const auto before = snapshot(outside);
    std::string sql = each.sql;
    for (std::size_t at; (at = sql.find("OUTSIDE")) != std::string::npos;)
        sql.replace(at, 7, outside.string());

    const Answer answer =
        sh("cd " + simtest::quoted(outside.string()) +
           " && sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 " + sql);
    EXPECT_EQ(answer.status, 1);
    EXPECT_EQ(answer.output, "");
    if (each.errorStart != nullptr) {
        EXPECT_TRUE(answer.error.starts_with(each.errorStart)) << answer.error;
    }
    EXPECT_EQ(snapshot(outside), before);
}

INSTANTIATE_TEST_SUITE_P(Simmac, Sqlite3Reach, ::testing::ValuesIn(sqlite3Cases), simtest::caseName);

TEST(Isolation, ARootThatWouldCutThePathInTwoIsRefused) {
    simtest::TemporaryFolder folder;
    const fs::path root = folder.path() / "co:lon";
    const auto environment = simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + root.string()});
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"init"}, {"sh", "-c", "killall -V"}}) {
        const Answer answer = simtest::runSimmac(arguments, environment);
        EXPECT_EQ(answer.status, 2);
        EXPECT_EQ(answer.error,
                  "simmac: The simulated Mac's root cannot hold a colon (':'): " + root.string() + "\n");
    }
    EXPECT_FALSE(fs::exists(root));
}

} // namespace
