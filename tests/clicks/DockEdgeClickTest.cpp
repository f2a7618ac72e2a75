#include "ClickTest.h"
#include "support/CaseName.h"

// The Dock submenu's edges: a click moves the Dock on the simulated Mac and the check mark with it.
namespace {

struct Edge {
    const char* name;
    std::int64_t id;
    const char* orientation; // as the Dock's preferences then hold it
};

const Edge edges[] = {{"Bottom", 24, "bottom"}, {"Left", 25, "left"}, {"Right", 26, "right"}};

class DockEdgeClick : public ClickTest, public ::testing::WithParamInterface<Edge> {
protected:
    // The check marks of the three edges, in submenu order.
    std::vector<int> marks() const {
        std::vector<int> marks;
        for (const Edge& edge : edges)
            marks.push_back(item(edge.id).state());
        return marks;
    }
};

TEST_P(DockEdgeClick, MarksTheEdgeTheDockMovedToAndOnlyIt) {
    const Edge& chosen = GetParam();
    AppInspector::buildMenu();
    const MenuObjects menu = menuObjects();
    std::vector<int> expected;
    for (const Edge& edge : edges)
        expected.push_back(edge.id == chosen.id ? 1 : 0);

    for (int click = 1; click <= 2; ++click) { // choosing the marked edge again keeps it marked
        SCOPED_TRACE("click " + std::to_string(click));
        item(chosen.id).Event_Action();
        EXPECT_EQ(sh("defaults read com.apple.dock orientation"), std::string(chosen.orientation) + "\n");
        EXPECT_EQ(marks(), expected);
    }
    EXPECT_EQ(menuObjects(), menu) << "a click rebuilt the menu";
}

TEST_P(DockEdgeClick, AFailedMoveLeavesNoEdgeMarked) {
    AppInspector::buildMenu();
    ASSERT_EQ(marks(), (std::vector<int>{1, 0, 0})); // the Dock starts at the bottom
    run({"set", "fail", "osascript", "1", "--args", "*screen edge:*"});
    item(GetParam().id).Event_Action();
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(sh("defaults read com.apple.dock orientation"), "bottom\n");
}

INSTANTIATE_TEST_SUITE_P(Clicks, DockEdgeClick, ::testing::ValuesIn(edges), testsupport::caseName);

} // namespace
