#include "ServicesFixture.h"
#include "commands/ModuleAction.h"

#include <fstream>
#include <map>
#include <sstream>

// A link in the root that leads out of it, at any step of a path: whoever follows the path refuses it,
// names the link, and leaves what lies outside as it was. A link that stays inside is followed.
namespace {

namespace fs = std::filesystem;
using fakes::Channel;
using fakes::Message;
using platform::simulated::Layout;
using simtest::Answer;

// Everything under a folder with its content; links are listed, not followed.
std::map<std::string, std::string> contentOf(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::ostringstream content;
        if (entry.is_symlink())
            content << "-> " << fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            content << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        entries[entry.path().lexically_relative(folder).string()] = content.str();
    }
    return entries;
}

// Moves the item out of the root, into `outside`, and leaves a link to it in its place. Answers the
// refusal the simulated Mac then gives for it.
std::string linkOut(const fs::path& item, const fs::path& outside) {
    fs::create_directories(outside);
    const fs::path moved = outside / item.filename();
    fs::rename(item, moved);
    fs::create_symlink(moved, item);
    return "Link out of the simulated Mac: " + item.string() + " -> " + moved.string();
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

class LinkOutOfTheRoot : public simtest::SimulatedMacTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(LinkOutOfTheRoot, IsRefusedByTheToolsAndNamed) {
    const ToolCase& each = GetParam();
    const std::string refusal = linkOut(each.step(layout()), outsideOf(layout()));
    const auto before = contentOf(outsideOf(layout()));

    const Answer answer = simmac(each.run);
    EXPECT_EQ(answer.status, 2);
    EXPECT_EQ(answer.error, std::string(each.teller) + ": " + refusal + "\n");
    EXPECT_EQ(contentOf(outsideOf(layout())), before);
}

INSTANTIATE_TEST_SUITE_P(Simmac, LinkOutOfTheRoot, ::testing::ValuesIn(toolCases), simtest::caseName);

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
                               public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(LinkOutUnderTheProgram, FailsAsAFailedCommandDoes) {
    const ProgramCase& each = GetParam();
    const std::string refusal = linkOut(each.step(layout()), outsideOf(layout()));
    const auto before = contentOf(outsideOf(layout()));

    each.command();
    EXPECT_EQ(messages.shown, each.shown(refusal));
    EXPECT_EQ(contentOf(outsideOf(layout())), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, LinkOutUnderTheProgram, ::testing::ValuesIn(programCases),
                         simtest::caseName);

using LinkOutInProcess = simtest::ServicesFixture;

TEST_F(LinkOutInProcess, EveryServiceRefusesIt) {
    const std::string refusal = linkOut(layout().preferences(), outsideOf(layout()));
    const std::function<void()> reads[] = {
        [&] { services().system().isDarkAppearance(); },
        [&] { services().preferences().copyAppValue("idleTime", "com.apple.screensaver"); },
        [&] { services().files().exists(layout().preferences() / "com.apple.dock.plist"); },
        [&] { services().files().remove(layout().preferences() / "com.apple.dock.plist"); },
    };
    const auto before = contentOf(outsideOf(layout()));
    for (const auto& read : reads)
        EXPECT_EQ(failureOf(read), refusal);
    EXPECT_EQ(contentOf(outsideOf(layout())), before);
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
