#include "commands/ModuleAction.h"
#include "platform/RuntimeError.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

using fakes::Channel;
using fakes::Message;
using platform::SharedFileListKind;

namespace {

const std::string ejectLine =
    R"(osascript -e 'tell application "Finder" to eject (every disk whose ejectable is true)')";
const std::string clearHistoryLine =
    "sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 'DELETE FROM "
    "LSQuarantineEvent;'";
const std::string ramDiskLine =
    "diskutil partitionDisk $(hdiutil attach -nomount ram://512000) 1 GPTFormat APFS 'RAMDisk' '100%'";

class CleanupCommands : public ::testing::Test {
protected:
    fakes::FakeServices services;
    const std::filesystem::path trash = "/Users/me/.Trash";

    void giveTrash(std::initializer_list<const char*> names) {
        services.filesFake.folders[platform::SpecialFolder::Trash] = trash;
        services.filesFake.items.insert(trash);
        for (const char* name : names)
            services.filesFake.items.insert(trash / name);
    }
};

TEST_F(CleanupCommands, EmptyClipboardLogsWhetherThePasteboardWasCleared) {
    struct Case {
        std::int64_t changeCount;
        const char* line;
    };
    const Case cases[] = {
        {7, "Presse-papier vidé"}, {-1, "Presse-papier vidé"}, {0, "Impossible de vider le presse-papier"}};
    for (const auto& c : cases) {
        fakes::FakeServices fresh;
        fresh.pasteboardFake.changeCount = c.changeCount;
        ModuleAction::EmptyClipboard();
        EXPECT_EQ(fresh.pasteboardFake.clears, 1);
        EXPECT_EQ(fresh.messagesFake.shown, (std::vector<Message>{{Channel::Log, c.line}})) << c.changeCount;
    }
}

TEST_F(CleanupCommands, MissingTrashIsOnlyReported) {
    ModuleAction::emptyTrashCMD(); // no folder object at all
    services.filesFake.folders[platform::SpecialFolder::Trash] = trash;
    ModuleAction::emptyTrashCMD(); // a folder object for a folder that does not exist
    const Message missing{Channel::Box, "Corbeille introuvable."};
    EXPECT_EQ(services.messagesFake.shown, (std::vector<Message>{missing, missing}));
    EXPECT_TRUE(services.filesFake.removed.empty());
}

TEST_F(CleanupCommands, EmptyTrashDeletesEveryEntryLastFirstAndIgnoresRefusals) {
    giveTrash({"a.txt", "b", "b/inside.txt", "c.txt"});
    services.filesFake.undeletable.insert(trash / "b"); // refused in the middle of the pass

    ModuleAction::emptyTrashCMD();

    EXPECT_EQ(services.filesFake.removed,
              (std::vector<std::filesystem::path>{trash / "c.txt", trash / "a.txt"}));
    EXPECT_EQ(services.filesFake.items,
              (std::set<std::filesystem::path>{trash, trash / "b", trash / "b/inside.txt"}));
    EXPECT_EQ(services.messagesFake.shown,
              (std::vector<Message>{{Channel::Log, "Corbeille vidée avec succès."}}));
}

TEST_F(CleanupCommands, EmptyTrashWithNothingInItStillReportsSuccess) {
    giveTrash({});
    ModuleAction::emptyTrashCMD();
    EXPECT_TRUE(services.filesFake.removed.empty());
    EXPECT_EQ(services.messagesFake.shown,
              (std::vector<Message>{{Channel::Log, "Corbeille vidée avec succès."}}));
}

TEST_F(CleanupCommands, EmptyTrashReportsARunTimeErrorWhereverItIsRaised) {
    giveTrash({"a.txt", "b.txt", "c.txt", "d.txt"});
    services.filesFake.removeErrors[trash / "c.txt"] = "disque verrouillé";
    services.filesFake.removeErrors[trash / "a.txt"] = "erreur suivante";

    ModuleAction::emptyTrashCMD();

    // Every other entry goes, before and after the errors; the first error is told once every entry was
    // tried, and success is not claimed.
    EXPECT_EQ(services.filesFake.removed,
              (std::vector<std::filesystem::path>{trash / "d.txt", trash / "b.txt"}));
    EXPECT_EQ(services.messagesFake.shown,
              (std::vector<Message>{
                  {Channel::Box, "Impossible de vider la Corbeille ! Erreur : disque verrouillé"}}));

    services.messagesFake.shown.clear();
    services.filesFake.throwOnAccess = "accès refusé";
    ModuleAction::emptyTrashCMD();
    EXPECT_EQ(
        services.messagesFake.shown,
        (std::vector<Message>{{Channel::Box, "Impossible de vider la Corbeille ! Erreur : accès refusé"}}));
}

TEST_F(CleanupCommands, ClearRecentsItemsEmptiesEachListAndStopsWhenOneNoLongerShrinks) {
    struct Case {
        const char* what;
        std::vector<std::filesystem::path> files;
        std::set<std::filesystem::path> stuck;
        std::vector<std::filesystem::path> left;
        int removals;
    };
    const Case cases[] = {
        {"removable", {"a", "b", "c"}, {}, {}, 3},
        {"empty", {}, {}, {}, 0},
        {"first stuck", {"a", "b"}, {"a"}, {"a", "b"}, 1},
        {"second stuck", {"a", "b", "c"}, {"b"}, {"b", "c"}, 2},
    };
    for (const auto& c : cases) {
        fakes::FakeServices fresh;
        fresh.fileLists[SharedFileListKind::RecentApplications].files = {"app"};
        fresh.fileLists[SharedFileListKind::RecentDocuments].files = c.files;
        fresh.fileLists[SharedFileListKind::RecentDocuments].stuck = c.stuck;
        fresh.fileLists[SharedFileListKind::RecentServers].files = {"server", "other"};

        ModuleAction::ClearRecentsItemsCMD();

        const auto& documents = fresh.fileLists[SharedFileListKind::RecentDocuments];
        EXPECT_EQ(documents.files, c.left) << c.what;
        EXPECT_EQ(documents.removals, c.removals) << c.what;
        // The lists around it are emptied whatever happened to it.
        EXPECT_TRUE(fresh.fileLists[SharedFileListKind::RecentApplications].files.empty()) << c.what;
        EXPECT_TRUE(fresh.fileLists[SharedFileListKind::RecentServers].files.empty()) << c.what;
        EXPECT_EQ(fresh.listsOpened,
                  (std::vector{SharedFileListKind::RecentApplications, SharedFileListKind::RecentDocuments,
                               SharedFileListKind::RecentServers}))
            << c.what;
        EXPECT_FALSE(fresh.fileLists.contains(SharedFileListKind::LoginItems)) << c.what;
        EXPECT_TRUE(fresh.messagesFake.shown.empty()) << c.what;
    }
}

TEST_F(CleanupCommands, ShellActionsRunTheirLineOnceAndReportTheStatus) {
    struct Case {
        void (*action)();
        const std::string& line;
        std::int64_t status;
        std::vector<Message> shown;
    };
    const Case cases[] = {
        {ModuleAction::ClearHistoryCMD,
         clearHistoryLine,
         0,
         {{Channel::Box, "Historique supprimé avec succès !"}}},
        {ModuleAction::ClearHistoryCMD,
         clearHistoryLine,
         1,
         {{Channel::Box, "Erreur : Impossible de vider l'historique des téléchargements ! 1"}}},
        {ModuleAction::ClearHistoryCMD,
         clearHistoryLine,
         127,
         {{Channel::Box, "Erreur : Impossible de vider l'historique des téléchargements ! 127"}}},
        {ModuleAction::EjectDiscs, ejectLine, 0, {}},
        {ModuleAction::EjectDiscs,
         ejectLine,
         1,
         {{Channel::Box, "Erreur : Impossible d'éjecter les disques amovibles ! ExitCode=1"}}},
    };
    for (const auto& c : cases) {
        fakes::FakeServices fresh;
        fresh.shells.answer(c.line, c.status);
        c.action();
        EXPECT_EQ(fresh.shells.lines, std::vector{c.line}) << c.line;
        EXPECT_EQ(fresh.shells.objectsCreated, 1u) << c.line;
        EXPECT_EQ(fresh.messagesFake.shown, c.shown) << c.line << " status " << c.status;
    }
}

TEST_F(CleanupCommands, RamDiskCreatedShowsTheWarningOnceEachTime) {
    ModuleAction::CreateRAMDiskCMD();
    ModuleAction::CreateRAMDiskCMD(); // a second disk: the whole line runs again, on a new shell

    EXPECT_EQ(services.shells.lines, (std::vector{ramDiskLine, ramDiskLine}));
    EXPECT_EQ(services.shells.objectOfLine, (std::vector<std::size_t>{0, 1}));
    ASSERT_EQ(services.messagesFake.dialogs.size(), 2u);
    const auto& dialog = services.messagesFake.dialogs[0];
    EXPECT_EQ(dialog.icon, platform::DialogIcon::Caution);
    EXPECT_EQ(dialog.message, "Lisez attentivement ce qui suit :");
    EXPECT_EQ(dialog.explanation,
              "La mémoire RAM est volatile. En cas d'éjection ou démontage du disque virtuel, redémarrage ou "
              "coupure d'alimentation du Mac, toutes les données qu'elle contient seront définitivement et "
              "irrémédiablement perdues.");
    EXPECT_EQ(dialog.actionCaption, "J'ai compris");
    EXPECT_FALSE(dialog.cancelShown);
    const Message shown{Channel::Dialog, "Lisez attentivement ce qui suit :"};
    EXPECT_EQ(services.messagesFake.shown, (std::vector<Message>{shown, shown}));
}

TEST_F(CleanupCommands, RamDiskFailureRaisesWithTheShellsErrorCodeAndShowsNothing) {
    services.shells.answerRun(ramDiskLine, {1, "", 49153});
    try {
        ModuleAction::CreateRAMDiskCMD();
        FAIL() << "no run-time error";
    } catch (const platform::RuntimeError& error) {
        EXPECT_STREQ(error.what(), "Une erreur est intervenue lors de la création du disque virtuel !");
        EXPECT_EQ(error.number(), 49153);
    }
    EXPECT_EQ(services.shells.lines, std::vector{ramDiskLine});
    EXPECT_TRUE(services.messagesFake.shown.empty());
}

TEST_F(CleanupCommands, ShellActionsLetRunTimeErrorsGoToTheCaller) {
    for (const auto action :
         {ModuleAction::ClearHistoryCMD, ModuleAction::EjectDiscs, ModuleAction::CreateRAMDiskCMD}) {
        fakes::FakeServices fresh;
        fresh.shells.failNextCreation("pas de shell");
        EXPECT_THROW(action(), platform::RuntimeError);
        EXPECT_TRUE(fresh.shells.lines.empty());
        EXPECT_TRUE(fresh.messagesFake.shown.empty());
    }
}

} // namespace
