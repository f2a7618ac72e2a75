#include "about/LaunchAtLogin.h"

#include "platform/RuntimeError.h"
#include "support/CaseName.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

namespace {

using fakes::Channel;
using fakes::Message;
using platform::SharedFileListKind;
using Paths = std::vector<std::filesystem::path>;

const std::filesystem::path program = "/Applications/Orvenil.app";
const std::filesystem::path elsewhere = "/Users/moi/Desktop/Orvenil.app";
const std::filesystem::path safari = "/Applications/Safari.app";
const std::filesystem::path mail = "/Applications/Mail.app";

const Message added{Channel::Box, "Orvenil a été ajouté à vos éléments d'ouverture automatique."};
const Message removed{Channel::Box, "Orvenil a été supprimé des éléments d'ouverture automatique."};

// Fake services whose login items hold `files`, the ones in `unresolvable` resolving to nothing.
class LoginItems : public ::testing::Test {
protected:
    LoginItems() { services.filesFake.folders[platform::SpecialFolder::Applications] = "/Applications"; }

    fakes::FakeFileList& list() { return services.fileLists[SharedFileListKind::LoginItems]; }
    void hold(Paths files, std::set<std::filesystem::path> unresolvable = {}) {
        list().files = std::move(files);
        list().unresolvable = std::move(unresolvable);
    }
    // A mouse press and release on the box, then its new value.
    void click(bool ticked) {
        EXPECT_FALSE(box.mouseDown());
        box.mouseUp();
        box.valueChanged(ticked);
    }

    fakes::FakeServices services;
    LaunchAtLogin box;
};

struct OpeningCase {
    const char* name;
    Paths files;
    std::set<std::filesystem::path> unresolvable;
    bool ticked;
};

void PrintTo(const OpeningCase& each, std::ostream* stream) {
    *stream << each.name;
}

const OpeningCase openingCases[] = {
    {"ProgramFirstOthersAfter", {program, safari, mail}, {}, true},
    {"ProgramAfterOthers", {safari, program}, {}, true},
    {"EmptyList", {}, {}, false},
    {"OnlyUnresolvableItems", {program, elsewhere}, {program, elsewhere}, false},
    {"UnresolvableProgramThenAnother", {program, safari}, {program}, false},
    {"OutsideApplications", {elsewhere}, {}, true},
    {"NameComparedExactly", {"/Applications/orvenil.app"}, {}, false},
    {"OnlyOtherItems", {safari, mail}, {}, false},
};

class Opening : public LoginItems, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(Opening, TicksTheBoxWhenAnItemResolvesToTheProgram) {
    const OpeningCase& c = GetParam();
    hold(c.files, c.unresolvable);
    box.ClickByUser = true;
    EXPECT_EQ(box.opening(), c.ticked);
    EXPECT_FALSE(box.ClickByUser);
    // The window's own setting of the box is not the user's.
    box.valueChanged(c.ticked);
    EXPECT_EQ(list().files, c.files);
    EXPECT_TRUE(list().insertedNames.empty());
    EXPECT_EQ(list().removals, 0);
    EXPECT_TRUE(services.messagesFake.shown.empty());
    EXPECT_EQ(services.listsOpened, std::vector{SharedFileListKind::LoginItems});
    EXPECT_EQ(list().resolveFlags, c.files.empty() ? std::set<std::uint32_t>{} : std::set<std::uint32_t>{1});
}

INSTANTIATE_TEST_SUITE_P(LaunchAtLogin, Opening, ::testing::ValuesIn(openingCases), testsupport::caseName);

struct ClickCase {
    const char* name;
    Paths files;
    std::set<std::filesystem::path> unresolvable;
    std::set<std::filesystem::path> stuck;
    std::int32_t insertError;
    bool ticked;
    Paths after;
    std::vector<Message> shown;
    bool clickByUserAfter;
};

void PrintTo(const ClickCase& each, std::ostream* stream) {
    *stream << each.name;
}

const ClickCase clickCases[] = {
    {"TickAddsTheProgramFirst", {safari}, {}, {}, 0, true, {program, safari}, {added}, true},
    {"TickWhenAlreadyListedAsksAgain", {program}, {}, {}, 0, true, {program, program}, {added}, true},
    {"TickFails", {safari}, {}, {}, -60, true, {safari}, {{Channel::Box, "Failed: -60"}}, true},
    {"UntickRemovesTheProgram", {safari, program, mail}, {}, {}, 0, false, {safari, mail}, {removed}, false},
    {"UntickRemovesOnlyTheFirstMatch", {elsewhere, program}, {}, {}, 0, false, {program}, {removed}, false},
    {"UntickSkipsUnresolvableItems",
     {program, elsewhere},
     {program},
     {},
     0,
     false,
     {program},
     {removed},
     false},
    {"UntickWithoutMatch", {safari}, {}, {}, 0, false, {safari}, {}, true},
    {"UntickWithOnlyUnresolvableItems", {program}, {program}, {}, 0, false, {program}, {}, true},
    {"UntickFails", {program}, {}, {program}, 0, false, {program}, {{Channel::Box, "Error: -43"}}, true},
};

class Click : public LoginItems, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Click, ChangesTheListAndSaysHowItWent) {
    const ClickCase& c = GetParam();
    hold(c.files, c.unresolvable);
    list().stuck = c.stuck;
    list().insertError = c.insertError;
    click(c.ticked);
    EXPECT_EQ(list().files, c.after);
    EXPECT_EQ(services.messagesFake.shown, c.shown);
    EXPECT_EQ(box.ClickByUser, c.clickByUserAfter);
    EXPECT_EQ(list().insertedNames,
              c.ticked ? std::vector<std::string>{"Launch Orvenil"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(LaunchAtLogin, Click, ::testing::ValuesIn(clickCases), testsupport::caseName);

TEST_F(LoginItems, AChangeWithoutAPressIsIgnoredAfterOpening) {
    hold({safari});
    box.opening();
    box.valueChanged(true);
    box.valueChanged(false);
    EXPECT_EQ(list().files, Paths{safari});
    EXPECT_TRUE(services.messagesFake.shown.empty());
}

TEST_F(LoginItems, AKeyboardToggleAfterARemovalDoesNothing) {
    hold({program});
    click(false);
    box.valueChanged(true);
    box.valueChanged(false);
    EXPECT_TRUE(list().files.empty());
    EXPECT_TRUE(list().insertedNames.empty());
    EXPECT_EQ(services.messagesFake.shown, std::vector{removed});
}

// After an addition the next change acts even without a press: the user may untick from the keyboard.
TEST_F(LoginItems, AKeyboardToggleAfterAnAdditionActs) {
    click(true);
    box.valueChanged(false);
    EXPECT_TRUE(list().files.empty());
    EXPECT_EQ(services.messagesFake.shown, (std::vector{added, removed}));
}

TEST_F(LoginItems, WithoutAnApplicationsFolderTheErrorGoesUp) {
    services.filesFake.folders.clear();
    box.mouseDown();
    EXPECT_THROW(box.valueChanged(true), platform::RuntimeError);
    EXPECT_TRUE(services.messagesFake.shown.empty());
}

} // namespace
