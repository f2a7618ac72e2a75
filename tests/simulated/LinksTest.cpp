#include "ServicesFixture.h"
#include "commands/ModuleAction.h"

#include <csignal>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

// A link in the root that leads out of it, at any step of a path: whoever follows the path refuses it,
// names the link, and leaves what lies outside as it was. A link that stays inside is followed.
namespace {

namespace fs = std::filesystem;
using fakes::Channel;
using fakes::Message;
using platform::simulated::Layout;
using simtest::Answer;

struct LinkKind {
    const char* name;
    fs::path (*target)(const fs::path& link, const fs::path& moved); // what the link holds
};

const LinkKind linkKinds[] = {
    {"Absolute", [](const fs::path&, const fs::path& moved) { return moved; }},
    // ../../../../outside/Preferences: it climbs out of the root by its own steps.
    {"RelativeClimbingOut",
     [](const fs::path& link, const fs::path& moved) {
         return moved.lexically_relative(link.parent_path());
     }},
};

// Names the kind in test listings instead of dumping its bytes.
void PrintTo(const LinkKind& kind, std::ostream* stream) {
    *stream << kind.name;
}

// Moves the item out of the root, into `outside`, and leaves a link of this kind to it in its place.
// Answers the refusal the simulated Mac then gives for it.
std::string linkOut(const fs::path& item, const fs::path& outside, const LinkKind& kind) {
    fs::create_directories(outside);
    const fs::path moved = outside / item.filename();
    fs::rename(item, moved);
    const fs::path target = kind.target(item, moved);
    fs::create_symlink(target, item);
    return "Link out of the simulated Mac: " + item.string() + " -> " + target.string();
}

// The kind's and the case's names as the test's name.
template <typename Case>
std::string kindAndCaseName(const ::testing::TestParamInfo<std::tuple<LinkKind, Case>>& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

// Outside the root, beside it in the test's own temporary folder.
fs::path outsideOf(const Layout& layout) {
    return layout.root().parent_path() / "outside";
}

const char* const historyLine = "sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 "
                                "'DELETE FROM LSQuarantineEvent;'";

struct ToolCase {
    const char* name;
    fs::path (*step)(const Layout&); // the item a link out takes the place of
    std::vector<std::string> run;    // simmac's arguments
    const char* teller;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ToolCase& each, std::ostream* stream) {
    *stream << each.name;
}

const std::vector<std::string> finderWrite = {"sh", "-c",
                                              "defaults write com.apple.finder AppleShowAllFiles -bool true"};

const ToolCase toolCases[] = {
    {"LibraryFolder", [](const Layout& layout) { return layout.library(); }, finderWrite, "defaults"},
    {"PreferencesFolder", [](const Layout& layout) { return layout.preferences(); }, finderWrite, "defaults"},
    {"DomainFile", [](const Layout& layout) { return layout.preferences() / "com.apple.finder.plist"; },
     finderWrite, "defaults"},
    {"LockFile",
     [](const Layout& layout) { return layout.lockFile(); },
     {"sh", "-c", "killall Finder"},
     "killall"},
    {"StateFile",
     [](const Layout& layout) { return layout.stateFile(); },
     {"set", "network", "unreachable"},
     "simmac"},
    {"HomeOfTheHistory",
     [](const Layout& layout) { return layout.home(); },
     {"sh", "-c", historyLine},
     "sqlite3"},
    {"HistoryDatabase",
     [](const Layout& layout) { return layout.quarantineDatabase(); },
     {"sh", "-c", historyLine},
     "sqlite3"},
};

class LinkOutOfTheRoot : public simtest::SimulatedMacTest,
                         public ::testing::WithParamInterface<std::tuple<LinkKind, ToolCase>> {};

TEST_P(LinkOutOfTheRoot, IsRefusedByTheToolsAndNamed) {
    const auto& [kind, each] = GetParam();
    const std::string refusal = linkOut(each.step(layout()), outsideOf(layout()), kind);
    const auto before = simtest::folderContent(outsideOf(layout()));

    const Answer answer = simmac(each.run);
    EXPECT_EQ(answer.status, 2);
    EXPECT_EQ(answer.error, std::string(each.teller) + ": " + refusal + "\n");
    EXPECT_EQ(simtest::folderContent(outsideOf(layout())), before);
}

INSTANTIATE_TEST_SUITE_P(Simmac, LinkOutOfTheRoot,
                         ::testing::Combine(::testing::ValuesIn(linkKinds), ::testing::ValuesIn(toolCases)),
                         kindAndCaseName<ToolCase>);

struct ProgramCase {
    const char* name;
    fs::path (*step)(const Layout&);
    void (*command)();
    std::vector<Message> (*shown)(const std::string& refusal);
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ProgramCase& each, std::ostream* stream) {
    *stream << each.name;
}

const ProgramCase programCases[] = {
    {"ClearHistory", [](const Layout& layout) { return layout.quarantineDatabase(); },
     ModuleAction::ClearHistoryCMD,
     [](const std::string&) {
         return std::vector<Message>{
             {Channel::Box, "Erreur : Impossible de vider l'historique des téléchargements ! 2"}};
     }},
    {"ShowHiddenFiles", [](const Layout& layout) { return layout.preferences(); },
     [] { ModuleAction::ShowHiddenFilesCMD(); },
     [](const std::string&) {
         return std::vector<Message>{{Channel::Box, "Erreur lors de l'accès à la clé 'AppleShowAllFiles' du "
                                                    "fichier com.apple.finder.plist 2"}};
     }},
    {"EmptyTrash", [](const Layout& layout) { return layout.home(); }, ModuleAction::emptyTrashCMD,
     [](const std::string& refusal) {
         return std::vector<Message>{
             {Channel::Box, "Impossible de vider la Corbeille ! Erreur : " + refusal}};
     }},
};

class LinkOutUnderTheProgram : public simtest::ServicesFixture,
                               public ::testing::WithParamInterface<std::tuple<LinkKind, ProgramCase>> {};

TEST_P(LinkOutUnderTheProgram, FailsAsAFailedCommandDoes) {
    const auto& [kind, each] = GetParam();
    const std::string refusal = linkOut(each.step(layout()), outsideOf(layout()), kind);
    const auto before = simtest::folderContent(outsideOf(layout()));

    each.command();
    EXPECT_EQ(messages.shown, each.shown(refusal));
    EXPECT_EQ(simtest::folderContent(outsideOf(layout())), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, LinkOutUnderTheProgram,
                         ::testing::Combine(::testing::ValuesIn(linkKinds),
                                            ::testing::ValuesIn(programCases)),
                         kindAndCaseName<ProgramCase>);

class LinkOutInProcess : public simtest::ServicesFixture, public ::testing::WithParamInterface<LinkKind> {};

TEST_P(LinkOutInProcess, EveryServiceRefusesIt) {
    const std::string refusal = linkOut(layout().preferences(), outsideOf(layout()), GetParam());
    const std::function<void()> reads[] = {
        [&] { services().system().isDarkAppearance(); },
        [&] { services().preferences().copyAppValue("idleTime", "com.apple.screensaver"); },
        [&] { services().files().exists(layout().preferences() / "com.apple.dock.plist"); },
        [&] { services().files().remove(layout().preferences() / "com.apple.dock.plist"); },
    };
    const auto before = simtest::folderContent(outsideOf(layout()));
    for (const auto& read : reads)
        EXPECT_EQ(failureOf(read), refusal);
    EXPECT_EQ(simtest::folderContent(outsideOf(layout())), before);
}

INSTANTIATE_TEST_SUITE_P(Services, LinkOutInProcess, ::testing::ValuesIn(linkKinds), simtest::caseName);

using SwappedDatabase = simtest::SimulatedMacTest;

// sqlite3 is handed the database the tool checked, and opens it by path once it runs: a link put in its
// place between the two leads nowhere. The real sqlite3 is held at its start (under ptrace, at the end
// of the exec) while the database is swapped, so the swap falls between the two every time.
TEST_F(SwappedDatabase, ForALinkOutWhileSqlite3StartsLeavesWhatItLeadsToAsItWas) {
    const fs::path database = layout().quarantineDatabase();
    const fs::path outside = outsideOf(layout()) / "history";
    fs::create_directories(outside.parent_path());
    fs::copy_file(database, outside); // it has rows to delete
    const auto before = simtest::folderContent(outsideOf(layout()));

    std::vector<std::string> words = {"sqlite3", database.string(), "DELETE FROM LSQuarantineEvent;"};
    std::vector<std::string> environment =
        simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + layout().root().string()});
    const std::vector<char*> argv = simtest::execList(words);
    const std::vector<char*> envp = simtest::execList(environment);
    const std::string tool = (layout().toolsFolder() / "sqlite3").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execve(tool.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child); // stopped as the tool starts
    ASSERT_TRUE(WIFSTOPPED(status));
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    int signal = 0;
    for (;;) {
        ASSERT_EQ(::ptrace(PTRACE_CONT, child, nullptr, signal), 0);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the tool ended without starting sqlite3";
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8)))
            break; // the real sqlite3, not yet run
        signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
    }
    fs::remove(database);
    fs::create_symlink(outside, database);
    ASSERT_EQ(::ptrace(PTRACE_DETACH, child, nullptr, 0), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
    EXPECT_TRUE(simtest::folderContent(outsideOf(layout())) == before) << "the database outside changed";
}

class LinkInsideTheRoot : public simtest::SimulatedMacTest {};

TEST_F(LinkInsideTheRoot, IsFollowed) {
    const fs::path elsewhere = layout().library() / "Elsewhere";
    fs::rename(layout().preferences(), elsewhere);
    fs::create_directory_symlink("Elsewhere", layout().preferences());

    const Answer write = sh("defaults write com.apple.finder AppleShowAllFiles -bool true && "
                            "defaults read com.apple.finder AppleShowAllFiles");
    EXPECT_EQ(write.status, 0) << write.error;
    EXPECT_EQ(write.output, "1\n");
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "com.apple.finder.plist"));
    const Answer history = sh(std::string(historyLine) +
                              " && sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 "
                              "'SELECT COUNT(*) FROM LSQuarantineEvent;'");
    EXPECT_EQ(history.status, 0) << history.error;
    EXPECT_EQ(history.output, "0\n");
}

} // namespace
