#include "CommandCases.h"
#include "commands/ModuleAction.h"
#include "platform/RuntimeError.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>
#include <string>

using commandcases::check;
using commandcases::ReadAndChange;
using fakes::Channel;
using fakes::Message;

namespace {

const std::string noValue = "Lecture impossible : valeur de clé inexistante !";

const std::string desktopRead = "/usr/bin/defaults read com.apple.finder CreateDesktop";
const std::string desktopDelete = "/usr/bin/defaults delete com.apple.finder CreateDesktop && killall Finder";
const std::string desktopWrite =
    "/usr/bin/defaults write com.apple.finder CreateDesktop -bool FALSE && killall Finder";

// The read names the domain with a capital F, the changes with a small one.
const std::string hiddenFilesRead = "/usr/bin/defaults read com.apple.Finder AppleShowAllFiles";
const std::string hiddenFilesDelete =
    "/usr/bin/defaults delete com.apple.finder AppleShowAllFiles && killall Finder";
const std::string hiddenFilesWrite =
    "/usr/bin/defaults write com.apple.finder AppleShowAllFiles -bool true && killall Finder";

const std::string extensionsRead = "/usr/bin/defaults read NSGlobalDomain AppleShowAllExtensions";
const std::string extensionsDelete =
    "/usr/bin/defaults delete NSGlobalDomain AppleShowAllExtensions && killall Finder";
const std::string extensionsWrite =
    "/usr/bin/defaults write NSGlobalDomain AppleShowAllExtensions -bool true && killall Finder";

TEST(FinderCommands, HiddenDesktopDeletesAnyValueItFinds) {
    const Message readFailed{
        Channel::Box, "Erreur lors de l'accès à la clé CreateDesktop du fichier com.apple.finder.plist 2"};
    const ReadAndChange cases[] = {
        {0, "1\n", desktopDelete, 0, false, {}},
        {0, "0\n", desktopDelete, 0, false, {}},
        {0, "\n", desktopDelete, 0, false, {}}, // untrimmed: a line end is a value
        {0, "", "", 0, false, {{Channel::Box, noValue}}},
        {1, "", desktopWrite, 0, true, {}},
        {0, "1", desktopDelete, 1, false, {}}, // a failed change is not reported
        {1, "", desktopWrite, 1, true, {}},
        {2, "", "", 0, false, {readFailed}},
    };
    for (const auto& c : cases)
        check(ModuleAction::HiddenDesktop, desktopRead, c);
}

// Each call reads afresh on a shell object of its own: the second sees the key the first wrote.
TEST(FinderCommands, HiddenDesktopTwiceHidesThenShowsTheIcons) {
    fakes::FakeServices services;
    services.shells.answer(desktopRead, 1);
    EXPECT_TRUE(ModuleAction::HiddenDesktop());
    services.shells.answer(desktopRead, 0, "0\n");
    EXPECT_FALSE(ModuleAction::HiddenDesktop());
    EXPECT_EQ(services.shells.lines,
              (std::vector<std::string>{desktopRead, desktopWrite, desktopRead, desktopDelete}));
    EXPECT_EQ(services.shells.objectOfLine, (std::vector<std::size_t>{0, 0, 1, 1}));
    EXPECT_TRUE(services.messagesFake.shown.empty());
}

TEST(FinderCommands, ShowHiddenFilesLeavesAnUnrecognisedValueAlone) {
    const Message readFailed{
        Channel::Box,
        "Erreur lors de l'accès à la clé 'AppleShowAllFiles' du fichier com.apple.finder.plist 2"};
    const ReadAndChange cases[] = {
        {0, "1\n", hiddenFilesDelete, 0, false, {}},
        {0, "yes", hiddenFilesDelete, 0, false, {}},
        {0, "0\n", hiddenFilesWrite, 0, true, {}},
        {0, " false ", hiddenFilesWrite, 0, true, {}},
        {0, "TRUE", "", 0, false, {}}, // not lower-cased, so no Boolean word
        {0, "maybe", "", 0, false, {}},
        {0, " \n", "", 0, false, {{Channel::Box, noValue}}},
        {1, "", hiddenFilesWrite, 0, true, {}},
        {0, "true", hiddenFilesDelete, 1, false, {}},
        {1, "", hiddenFilesWrite, 1, true, {}},
        {2, "1", "", 0, false, {readFailed}},
    };
    for (const auto& c : cases)
        check(ModuleAction::ShowHiddenFilesCMD, hiddenFilesRead, c);
}

TEST(FinderCommands, ShowExtensionsWritesUnlessATrueWordIsRead) {
    const Message readFailed{Channel::Box,
                             "Erreur lors de l'accès à la clé 'AppleShowAllExtensions' : ExitCode=2"};
    const ReadAndChange cases[] = {
        {0, "1\n", extensionsDelete, 0, false, {}},
        {0, " TRUE\n", extensionsDelete, 0, false, {}}, // lower-cased after trimming
        {0, "0", extensionsWrite, 0, true, {}},
        {0, "no", extensionsWrite, 0, true, {}},
        {0, "maybe", extensionsWrite, 0, true, {}}, // anything but a true word is written
        {0, "\t\n", "", 0, true, {{Channel::Box, noValue}}},
        {1, "", extensionsWrite, 0, true, {}},
        {0, "yes", extensionsDelete, 1, false, {}},
        {1, "", extensionsWrite, 1, true, {}},
        {2, "", "", 0, true, {readFailed}},
    };
    for (const auto& c : cases)
        check(ModuleAction::ShowExtensionFilenameCMD, extensionsRead, c);
}

TEST(FinderCommands, PreferenceTogglesLetRunTimeErrorsThrough) {
    for (auto command : {ModuleAction::HiddenDesktop, ModuleAction::ShowHiddenFilesCMD,
                         ModuleAction::ShowExtensionFilenameCMD})
        commandcases::expectErrorPassesThrough(command);
}

class ShowLibrary : public ::testing::Test {
protected:
    const std::filesystem::path library{"/Users/me/Library"};
    fakes::FakeServices services;
};

TEST_F(ShowLibrary, FlipsTheFolderFlagBackAndForth) {
    services.filesFake.folders[platform::SpecialFolder::UserLibrary] = library;
    services.filesFake.items.insert(library);
    services.filesFake.hidden.insert(library);

    EXPECT_TRUE(ModuleAction::ShowLibraryCMD());
    EXPECT_TRUE(services.filesFake.isVisible(library));
    EXPECT_FALSE(ModuleAction::ShowLibraryCMD());
    EXPECT_FALSE(services.filesFake.isVisible(library));
    EXPECT_TRUE(services.messagesFake.shown.empty());
    EXPECT_TRUE(services.shells.lines.empty());
}

TEST_F(ShowLibrary, MissingFolderIsReported) {
    const std::vector<Message> missing{
        {Channel::Box, "Le dossier Bibliothèque de l'utilisateur est introuvable !"}};

    EXPECT_FALSE(ModuleAction::ShowLibraryCMD()); // the system gives no folder
    EXPECT_EQ(services.messagesFake.shown, missing);

    services.messagesFake.shown.clear();
    services.filesFake.folders[platform::SpecialFolder::UserLibrary] = library; // given, but absent
    services.filesFake.hidden.insert(library);
    EXPECT_FALSE(ModuleAction::ShowLibraryCMD());
    EXPECT_EQ(services.messagesFake.shown, missing);
    EXPECT_FALSE(services.filesFake.isVisible(library));
}

TEST_F(ShowLibrary, CatchesRunTimeErrors) {
    services.filesFake.throwOnAccess = "accès refusé";
    EXPECT_FALSE(ModuleAction::ShowLibraryCMD());
    EXPECT_EQ(services.messagesFake.shown,
              (std::vector<Message>{
                  {Channel::Box, "Erreur lors de l'accès au dossier Bibliothèque : accès refusé"}}));
}

} // namespace
