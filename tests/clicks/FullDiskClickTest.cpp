#include "ClickTest.h"
#include "support/FilesCannotGrow.h"

#include <filesystem>
#include <fstream>

// "Vider la Corbeille" on a full disk (no file can grow): every item goes, as the person wanted room, and
// the simulated Mac's own bookkeeping, which nothing changed, is not written at all.
namespace {

namespace fs = std::filesystem;

using FullDiskClick = ClickTest;

TEST_F(FullDiskClick, TheTrashIsEmptiedWholeWithoutAWrite) {
    const fs::path trash = layout().trash();
    fs::create_directories(trash / "dossier");
    for (const fs::path file : {"a.txt", "dossier/b.txt", "z.txt"})
        std::ofstream(trash / file) << "contenu";
    AppInspector::buildMenu();
    messages.shown.clear();
    const auto bookkeeping = simtest::folderContent(layout().simmacFolder());

    {
        const testsupport::FilesCannotGrow full;
        choose(7); // "Vider la Corbeille"
    }

    EXPECT_TRUE(fs::is_empty(trash));
    EXPECT_EQ(messages.shown,
              (std::vector<fakes::Message>{{fakes::Channel::Log, "Corbeille vidée avec succès."}}));
    EXPECT_EQ(simtest::folderContent(layout().simmacFolder()), bookkeeping);
}

} // namespace
