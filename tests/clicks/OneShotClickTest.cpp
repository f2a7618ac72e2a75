#include "ClickTest.h"
#include "support/CaseName.h"

// The one-shot items, chosen from the menu: each runs its command, and no title, icon or check mark of
// the menu changes.
namespace {

struct OneShot {
    const char* name;
    std::int64_t id;
    // What tells that its command ran: the boxes and log lines, the shell objects made, a change of the
    // simulated Mac.
    std::vector<std::string> shown;
    int shells;
    bool systemChanges;
};

const OneShot oneShots[] = {
    {"Clipboard", 6, {"Presse-papier vidé"}, 0, true},
    {"Trash", 7, {"Corbeille vidée avec succès."}, 0, false},
    {"RecentItems", 8, {}, 0, true},
    {"DownloadHistory", 9, {"Historique supprimé avec succès !"}, 1, false},
    {"EjectDisks", 17, {}, 1, false},
    {"ScreenSaver", 19, {}, 1, true},
};

class OneShotClick : public ClickTest, public ::testing::WithParamInterface<OneShot> {};

TEST_P(OneShotClick, RunsItsCommandAndLeavesTheMenuAsItWas) {
    const OneShot& oneShot = GetParam();
    AppInspector::buildMenu();
    const MenuObjects menu = menuObjects();
    const std::vector<ItemLook> look = menuLook();
    const std::string system = simmac({"show"}).output;
    const int shells = shellsMade();
    messages.shown.clear();

    choose(oneShot.id);

    std::vector<std::string> shown;
    for (const fakes::Message& message : messages.shown)
        shown.push_back(message.text);
    EXPECT_EQ(shown, oneShot.shown);
    EXPECT_EQ(shellsMade() - shells, oneShot.shells);
    EXPECT_EQ(simmac({"show"}).output != system, oneShot.systemChanges);
    EXPECT_EQ(menuObjects(), menu) << "a click rebuilt the menu";
    EXPECT_TRUE(menuLook() == look) << "an item's title, icon or check mark changed";
}

INSTANTIATE_TEST_SUITE_P(Clicks, OneShotClick, ::testing::ValuesIn(oneShots), testsupport::caseName);

} // namespace
