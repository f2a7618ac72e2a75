#include "SimulatedMacTest.h"
#include "platform/simulated/AtomicFile.h"
#include "platform/simulated/RootFolder.h"

#include <fstream>
#include <functional>
#include <grp.h>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// What a folder must be before the simulated Mac uses it, and what it says when it cannot.
namespace {

namespace fs = std::filesystem;
using platform::simulated::Layout;
using simtest::Answer;
using Arguments = std::vector<std::string>;

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Every entry under the folder, with the content of its files (and of what its links lead to).
std::map<std::string, std::string> contentOf(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::ostringstream content;
        if (entry.is_regular_file())
            content << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        entries[entry.path().lexically_relative(folder).string()] = content.str();
    }
    return entries;
}

// Every verb that seeds a root or resets it.
const std::vector<Arguments> seedingRuns = {
    {"init"},
    {"show"},
    {"set", "network", "unreachable"},
    {"sh", "-c", "defaults read -g AppleLocale"},
};

struct ForeignCase {
    const char* name;
    std::function<void(const fs::path&)> make; // fills the folder
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ForeignCase& each, std::ostream* stream) {
    *stream << each.name;
}

const ForeignCase foreignCases[] = {
    {"FilesOnly", [](const fs::path& root) { writeFile(root / "notes.txt", "keep"); }},
    {"WithAFolderNamedSimmac",
     [](const fs::path& root) {
         fs::create_directories(root / "simmac");
         writeFile(root / "notes.txt", "keep");
     }},
    {"WithAForgedMark",
     [](const fs::path& root) {
         writeFile(root / "simmac" / "mark", "mine");
         writeFile(root / "notes.txt", "keep");
     }},
};

class ForeignFolder : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignFolder, IsNeitherSeededNorWiped) {
    simtest::TemporaryFolder folder;
    const fs::path root = folder.path() / "documents";
    GetParam().make(root);
    const auto before = contentOf(root);
    const auto environment = simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + root.string()});
    for (const Arguments& arguments : seedingRuns) {
        const Answer answer = simtest::runSimmac(arguments, environment);
        EXPECT_EQ(answer.status, 2) << arguments.front();
        EXPECT_EQ(answer.error, "simmac: Not a simulated Mac, and not empty: " + root.string() + "\n");
    }
    EXPECT_EQ(contentOf(root), before);
    EXPECT_EQ(contentOf(folder.path()).size(), before.size() + 1) << "something was made beside it";
}

INSTANTIATE_TEST_SUITE_P(Simmac, ForeignFolder, ::testing::ValuesIn(foreignCases), simtest::caseName);

struct UnusableCase {
    const char* name;
    std::function<void(const fs::path&)> make; // puts something at the root's path
    std::function<std::string(const fs::path&)> message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const UnusableCase& each, std::ostream* stream) {
    *stream << each.name;
}

const UnusableCase unusableCases[] = {
    {"LinkToNothing", [](const fs::path& root) { fs::create_symlink(root.parent_path() / "gone", root); },
     [](const fs::path& root) {
         return "The simulated Mac's root is a link to a missing folder: " + root.string() + " -> " +
                (root.parent_path() / "gone").string();
     }},
    {"AFile", [](const fs::path& root) { writeFile(root, "text"); },
     [](const fs::path& root) { return "The simulated Mac's root is not a folder: " + root.string(); }},
};

class UnusableRoot : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableRoot, IsNamedForWhatIsWrongWithIt) {
    simtest::TemporaryFolder folder;
    const fs::path root = folder.path() / "mac";
    GetParam().make(root);
    const auto environment = simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + root.string()});
    for (const Arguments& arguments : seedingRuns) {
        const Answer answer = simtest::runSimmac(arguments, environment);
        EXPECT_EQ(answer.status, 2) << arguments.front();
        EXPECT_EQ(answer.error, "simmac: " + GetParam().message(root) + "\n") << arguments.front();
    }
    EXPECT_EQ(contentOf(folder.path()).size(), 1u) << "something was made beside it";
}

INSTANTIATE_TEST_SUITE_P(Simmac, UnusableRoot, ::testing::ValuesIn(unusableCases), simtest::caseName);

TEST(LinkedRoot, StaysALinkThroughAReset) {
    simtest::TemporaryFolder folder;
    const fs::path real = folder.path() / "real";
    const fs::path root = folder.path() / "mac";
    fs::create_directory(real);
    fs::create_directory_symlink(real, root);
    const auto environment = simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + root.string()});
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(simtest::runSimmac({"init"}, environment).status, 0);
    EXPECT_TRUE(fs::is_symlink(root));
    EXPECT_TRUE(fs::is_regular_file(Layout(real).stateFile()));
}

class Root : public simtest::SimulatedMacTest {};

// What a simulated Mac holds is its own: a reset takes all of it, and nothing beside it.
TEST_F(Root, ResetReplacesEverythingInTheRootAndNothingBeside) {
    writeFile(layout().home() / "made.txt", "made through the shell");
    writeFile(layout().root().parent_path() / "beside.txt", "not ours");
    ASSERT_EQ(simmac({"init"}).status, 0);
    EXPECT_FALSE(fs::exists(layout().home() / "made.txt"));
    EXPECT_TRUE(fs::exists(layout().root().parent_path() / "beside.txt"));
    EXPECT_EQ(contentOf(layout().root().parent_path()).count("beside.txt"), 1u);
}

// Roots made before the mark existed are known by their state file.
TEST_F(Root, AnOlderRootWithoutTheMarkIsKeptAndMarked) {
    const std::string mark = platform::simulated::readWholeFile(layout(), layout().markFile()).value();
    fs::remove(layout().markFile());
    const Answer answer = sh("defaults read com.apple.dock orientation");
    EXPECT_EQ(answer.output, "bottom\n") << answer.error;
    EXPECT_EQ(platform::simulated::readWholeFile(layout(), layout().markFile()), mark);
}

class IncompleteRoot : public simtest::SimulatedMacTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(IncompleteRoot, IsRefusedUntilInitResetsIt) {
    const fs::path missing = layout().root() / GetParam();
    fs::remove_all(missing);
    const std::string message = "Incomplete simulated Mac in " + layout().root().string() + ": " +
                                GetParam() + " is missing; run `simmac init` to reset it\n";
    for (const Arguments& arguments : seedingRuns) {
        if (arguments.front() == "init")
            continue;
        const Answer answer = simmac(arguments);
        EXPECT_EQ(answer.status, 2) << arguments.front();
        EXPECT_EQ(answer.error, "simmac: " + message) << arguments.front();
    }

    ASSERT_EQ(simmac({"init"}).status, 0);
    EXPECT_TRUE(fs::is_directory(missing));
    EXPECT_EQ(simmac({"show"}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(Simmac, IncompleteRoot,
                         ::testing::Values("Applications", "System/Library/CoreServices",
                                           "Users/user/Library/Preferences"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '/');
                             return name;
                         });

// A reset keeps the root it replaced until the next one, which removes it: a link put in its place goes,
// and what the link leads to outside the root stays.
TEST_F(Root, ResetRemovesALinkInPlaceOfTheKeptRootAndNothingItLeadsTo) {
    const fs::path outside = layout().root().parent_path() / "outside";
    writeFile(outside / "precious.txt", "keep");
    ASSERT_EQ(simmac({"init"}).status, 0);
    fs::remove_all(layout().previousRoot());
    fs::create_directory_symlink(outside, layout().previousRoot());

    ASSERT_EQ(simmac({"init"}).status, 0);
    EXPECT_EQ(contentOf(outside), (std::map<std::string, std::string>{{"precious.txt", "keep"}}));
    EXPECT_FALSE(fs::exists(layout().previousRoot() / "simmac" / "previous"));
}

// Writers killed between making their temporary file and renaming it leave it behind; the next writer
// of that file removes it.
TEST_F(Root, TemporaryFilesOfKilledWritersAreRemoved) {
    const fs::path state = layout().simmacFolder() / ".state.plist.Ab12Cd";
    const fs::path dock = layout().preferences() / ".com.apple.dock.plist.x9Y8z7";
    const fs::path unrelated = layout().simmacFolder() / ".state.plist.notes";
    for (const fs::path& file : {state, dock, unrelated})
        writeFile(file, std::string(100 * 1024, 'x'));
    ASSERT_EQ(sh("killall Finder && defaults write com.apple.dock autohide -bool true").status, 0);
    EXPECT_FALSE(fs::exists(state));
    EXPECT_FALSE(fs::exists(dock));
    EXPECT_TRUE(fs::exists(unrelated));
}

} // namespace

// A reset killed midway leaves its build beside the root; the next reset removes it if it is plainly one
// of ours (marked, or killed before its mark was written) and keeps a folder that only shares its name.
TEST_F(Root, ResetsRemoveTheBuildsOfKilledResetsAndNothingElse) {
    const fs::path beside = layout().root().parent_path();
    const std::string prefix = "." + layout().root().filename().string() + ".new-";
    const struct {
        const char* suffix;
        const char* file; // relative to the build; empty: the build is an empty folder
        bool removed;
    } builds[] = {
        {"Empty", "", true},
        {"Marked", "simmac/mark", true},
        {"MarkHalfWritten", "simmac/.mark.Ab12Cd", true},
        {"UserFile", "notes.txt", false},
        {"UserFileInSimmac", "simmac/notes.txt", false},
    };
    for (const auto& build : builds) {
        const fs::path folder = beside / (prefix + build.suffix);
        fs::create_directories(folder);
        if (*build.file != '\0')
            writeFile(folder / build.file, "Orvenil simulated Mac\n");
    }
    ASSERT_EQ(simmac({"init"}).status, 0);
    for (const auto& build : builds)
        EXPECT_EQ(fs::exists(beside / (prefix + build.suffix)), !build.removed) << build.suffix;
}

namespace {

// What a user who may not read the root is told, asked as a user whom permissions bind: root reads
// everything, so a test run by root asks from a child that has become nobody.
std::string refusalToAnotherUser(const Layout& layout) {
    int answer[2];
    if (::pipe(answer) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        std::string message = "used";
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            message = "cannot become nobody";
        else {
            try {
                platform::simulated::useOfRoot(layout);
            } catch (const std::exception& error) {
                message = error.what();
            }
        }
        [[maybe_unused]] const auto written = ::write(answer[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string message;
    char buffer[512];
    for (ssize_t count; (count = ::read(answer[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(count));
    ::close(answer[0]);
    ::waitpid(child, nullptr, 0);
    return message;
}

struct UnreadableCase {
    const char* name;
    fs::path (*unreadable)(const Layout&); // made unreadable by all
    fs::path (*named)(const Layout&);      // what the refusal names
};

void PrintTo(const UnreadableCase& each, std::ostream* stream) {
    *stream << each.name;
}

const UnreadableCase unreadableCases[] = {
    {"TheRoot", [](const Layout& layout) { return layout.root(); },
     [](const Layout& layout) { return layout.root(); }},
    {"ItsBookkeeping", [](const Layout& layout) { return layout.simmacFolder(); },
     [](const Layout& layout) { return layout.stateFile(); }},
};

class UnreadableRoot : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableRoot, IsSaidToBeUnreadableNotForeign) {
    simtest::TemporaryFolder folder;
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder.path(), open);
    const Layout layout(folder.path() / "mac root");
    ASSERT_EQ(simtest::runSimmac(
                  {"init"}, simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + layout.root().string()}))
                  .status,
              0);
    fs::permissions(layout.root(), open);
    fs::permissions(GetParam().unreadable(layout), fs::perms::none);

    EXPECT_EQ(refusalToAnotherUser(layout), "Cannot read the simulated Mac's root: " +
                                                GetParam().named(layout).string() + ": Permission denied");

    fs::permissions(GetParam().unreadable(layout), fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(Root, UnreadableRoot, ::testing::ValuesIn(unreadableCases), simtest::caseName);

} // namespace
