// Emptying the Trash is how a person makes room on a full disk, so it must need none. With no file able to
// grow (a write fails as on a full disk), every item goes; bookkeeping that stays as it was is not
// written; a change that cannot be written is told, once every item was tried.
#include "ServicesFixture.h"
#include "commands/ModuleAction.h"
#include "support/FilesCannotGrow.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using fakes::Channel;
using fakes::Message;
using platform::simulated::Layout;

struct TrashCase {
    const char* name;
    const char* hidden; // an item whose Finder flag is off, so its deletion changes the state; or none
    std::vector<Message> (*shown)(const Layout& layout);
};

const TrashCase trashCases[] = {
    {"NothingToNoteDown", nullptr,
     [](const Layout&) {
         return std::vector<Message>{{Channel::Log, "Corbeille vidée avec succès."}};
     }},
    // Tried second of four: what follows it goes too.
    {"AHiddenFolder", "dossier",
     [](const Layout& layout) {
         return std::vector<Message>{
             {Channel::Box, "Impossible de vider la Corbeille ! Erreur : Cannot write " +
                                layout.stateFile().string() + ": File too large"}};
     }},
};

class TrashOnFullDisk : public simtest::ServicesFixture, public ::testing::WithParamInterface<TrashCase> {};

TEST_P(TrashOnFullDisk, EveryItemGoesAndOnlyAChangeIsWritten) {
    const fs::path trash = layout().trash();
    fs::create_directories(trash / "dossier" / "sous-dossier");
    fs::create_directories(trash / "vide");
    for (const fs::path file : {"a.txt", "dossier/b.txt", "dossier/sous-dossier/c.txt", "z.txt"})
        std::ofstream(trash / file) << "contenu";
    if (GetParam().hidden != nullptr)
        services().files().setVisible(trash / GetParam().hidden, false);
    const auto bookkeeping = simtest::folderContent(layout().simmacFolder());

    {
        const testsupport::FilesCannotGrow full;
        ModuleAction::emptyTrashCMD();
    }

    EXPECT_TRUE(fs::is_empty(trash));
    EXPECT_EQ(messages.shown, GetParam().shown(layout()));
    // The state byte for byte, and no temporary file left beside it.
    EXPECT_EQ(simtest::folderContent(layout().simmacFolder()), bookkeeping);
}

INSTANTIATE_TEST_SUITE_P(Commands, TrashOnFullDisk, ::testing::ValuesIn(trashCases), simtest::caseName);

} // namespace
