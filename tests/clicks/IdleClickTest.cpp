#include "ClickTest.h"
#include "support/CaseName.h"

// IDs that select no action: the click runs no command line, shows nothing and changes nothing, neither in
// the menu nor on the simulated Mac.
namespace {

struct Idle {
    const char* name;
    std::int64_t builtAs; // the item of the build that is chosen
    std::int64_t id;      // the ID it carries when chosen
};

const Idle idle[] = {
    {"DockSubmenuSeparator", 0, 0},
    {"DockSubmenuParent", 5, 5},
    {"UnusedNumber", 3, 23},
    {"UnknownNumber", 3, 99},
};

class IdleClick : public ClickTest, public ::testing::WithParamInterface<Idle> {};

TEST_P(IdleClick, DoesNothing) {
    AppInspector::buildMenu();
    MyCocoamenuitem& chosen = item(GetParam().builtAs);
    chosen.ID = GetParam().id;
    const MenuObjects menu = menuObjects();
    const std::vector<ItemLook> look = menuLook();
    const std::string system = simmac({"show"}).output;
    const int shells = shellsMade();
    messages.shown.clear();

    chosen.Event_Action();

    EXPECT_EQ(shellsMade(), shells);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(menuObjects(), menu);
    EXPECT_TRUE(menuLook() == look) << "an item's title, icon or check mark changed";
    EXPECT_EQ(simmac({"show"}).output, system);
}

INSTANTIATE_TEST_SUITE_P(Clicks, IdleClick, ::testing::ValuesIn(idle), testsupport::caseName);

} // namespace
