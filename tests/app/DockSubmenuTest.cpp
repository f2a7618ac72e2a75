// The Dock submenu's check mark, and what an error while it is built leaves.
#include "AppFixture.h"
#include "support/CaseName.h"

#include <string>

namespace apptest {
namespace {

struct Edge {
    const char* name;
    std::string answer;  // what the Dock probe prints
    const char* checked; // the edge item that carries the check mark; none: all are clear
};

class DockEdge : public AppTest, public ::testing::WithParamInterface<Edge> {};

TEST_P(DockEdge, MarksTheMatchingEdgeOrBeeps) {
    answerDockEdge(services, GetParam().answer);
    build();
    const std::string checked = GetParam().checked == nullptr ? "" : GetParam().checked;
    for (const char* property : {"sma", "smb", "smc"})
        EXPECT_EQ(item(property)->state(), property == checked ? 1 : 0) << property;
    EXPECT_EQ(services.systemFake.beeps, checked.empty() ? 1 : 0);
    EXPECT_TRUE(services.messagesFake.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, DockEdge,
                         ::testing::Values(Edge{"Bottom", "bottom", "sma"}, Edge{"Left", "left", "smb"},
                                           Edge{"Right", "right", "smc"}, Edge{"Empty", "", nullptr}),
                         testsupport::caseName);

TEST_F(AppTest, ErrorInsideTheSubmenuIsShownAndTheMenuGoesOn) {
    services.shells.failNextCreation("no shell", 2); // the Dock probe's, after the desktop and menu-bar ones
    build();
    EXPECT_EQ(services.messagesFake.shown,
              (std::vector<fakes::Message>{
                  {fakes::Channel::Box, "Une exception à été émise. Impossible de créer le sous-menu."}}));
    EXPECT_EQ(AppInspector::menu(app())->actions().size(), 33);
    EXPECT_EQ(AppInspector::statusItem(app())->contextMenu(), AppInspector::menu(app()).get());
    EXPECT_EQ(item("QuitMenu")->text(), QStringLiteral("Quitter"));
    EXPECT_EQ(services.systemFake.beeps, 0);
}

} // namespace
} // namespace apptest
