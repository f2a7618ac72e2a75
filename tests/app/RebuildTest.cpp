// What every build replaces, keeps and resets, and the status item it leaves.
#include "AppFixture.h"
#include "commands/ModuleAction.h"
#include "support/CaseName.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace apptest {
namespace {

TEST_F(AppTest, ThreeBuildsLeaveFifteenItemsAndOneStatusItem) {
    std::vector<std::weak_ptr<StatusItem>> built;
    app().guarded([this] { app().Event_Opening(); });
    built.push_back(AppInspector::statusItem(app()));
    for (int change = 0; change < 2; ++change) {
        app().guarded([this] { app().Event_AppearanceChanged(); });
        built.push_back(AppInspector::statusItem(app()));
    }
    EXPECT_EQ(AppInspector::items(app()).size(), 15u);
    const auto shown = std::count_if(built.begin(), built.end(), [](const std::weak_ptr<StatusItem>& each) {
        const auto item = each.lock();
        return item && item->isVisible();
    });
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(AppInspector::statusItem(app())->isVisible());
    EXPECT_EQ(AppInspector::statusItem(app())->contextMenu(), AppInspector::menu(app()).get());
}

// A probe's box runs an event loop, where the appearance may change again. That build waits for the one
// under way, which ends whole; then it makes the menu anew, once, whatever number of changes came.
struct ChangeDuringBuild {
    const char* name;
    const std::string* failingProbe; // its box opens during the first build
    int changes;                     // appearance changes while that box is open
};

void PrintTo(const ChangeDuringBuild& each, std::ostream* stream) {
    *stream << each.name;
}

class RebuildDuringBuild : public AppTest, public ::testing::WithParamInterface<ChangeDuringBuild> {};

TEST_P(RebuildDuringBuild, WaitsForTheBuildUnderWay) {
    const ChangeDuringBuild& each = GetParam();
    grantFullDiskAccess();
    services.shells.answer(*each.failingProbe, 2, "");
    int opened = 0;
    services.messagesFake.whileShown = [&] {
        if (++opened == 1) {
            for (int change = 0; change < each.changes; ++change)
                app().guarded([this] { app().Event_AppearanceChanged(); });
        }
    };
    app().guarded([this] { app().Event_Opening(); });
    const std::weak_ptr<StatusItem> first = AppInspector::statusItem(app());
    ASSERT_EQ(AppInspector::menu(app())->actions().size(), 33) << "the first build did not end whole";
    EXPECT_EQ(AppInspector::items(app()).size(), 5u);

    QCoreApplication::processEvents(); // the build that waited

    EXPECT_TRUE(first.expired());
    EXPECT_EQ(AppInspector::menu(app())->actions().size(), 33);
    EXPECT_EQ(AppInspector::items(app()).size(), 10u) << "one build, and one more";
    EXPECT_EQ(opened, 2); // the failing probe's box, once in each build
    EXPECT_TRUE(AppInspector::statusItem(app())->isVisible());
    EXPECT_EQ(AppInspector::statusItem(app())->contextMenu(), AppInspector::menu(app()).get());
}

INSTANTIATE_TEST_SUITE_P(App, RebuildDuringBuild,
                         ::testing::Values(ChangeDuringBuild{"FirstRow", &probeLines::desktopIcons, 1},
                                           ChangeDuringBuild{"LaterRow", &probeLines::extensions, 1},
                                           ChangeDuringBuild{"ThreeChanges", &probeLines::desktopIcons, 3}),
                         testsupport::caseName);

// As on macOS, a left click opens the menu; other trays only do so for a right click.
TEST_F(AppTest, LeftClickOnTheStatusItemOpensItsMenu) {
#ifdef Q_OS_MACOS
    GTEST_SKIP() << "the system opens a status item's menu itself";
#endif
    build();
    emit AppInspector::statusItem(app())->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(AppInspector::menu(app())->isVisible());
}

TEST_F(AppTest, BuildResetsTheDisplaySleepFlagAndKeepsTheActivity) {
    const auto activity = std::make_shared<platform::Activity>(platform::Activity{7});
    ModuleAction::activity = activity;
    ModuleAction::Flag = true;
    build();
    EXPECT_FALSE(ModuleAction::Flag);
    EXPECT_EQ(ModuleAction::activity, activity);
    EXPECT_TRUE(services.activities().ended.empty());
}

// The error ends the build where it happened, with no box; the new status item still gets the menu made so
// far, closed off with a separator and "Quitter", which quits. The next build is whole again.
struct ErrorInBuild {
    const char* name;
    std::size_t shellsBefore; // shell objects made before the failing one (the Dock probe's error is caught)
    qsizetype rowsBefore;     // positions added before the failing one
};

class ErrorInOpening : public AppTest, public ::testing::WithParamInterface<ErrorInBuild> {};

TEST_P(ErrorInOpening, LeavesAMenuThatQuitsAndTheProgramGoesOn) {
    grantFullDiskAccess();
    services.shells.failNextCreation("no shell", GetParam().shellsBefore);
    EXPECT_NO_THROW(app().guarded([this] { app().Event_Opening(); }));
    EXPECT_TRUE(services.messagesFake.shown.empty());
    ASSERT_NE(AppInspector::statusItem(app()), nullptr);
    const auto menu = AppInspector::menu(app());
    ASSERT_EQ(AppInspector::statusItem(app())->contextMenu(), menu.get());
    const QList<QAction*> shown = menu->actions();
    ASSERT_EQ(shown.size(), GetParam().rowsBefore + 2);
    EXPECT_TRUE(shown[shown.size() - 2]->isSeparator());
    EXPECT_EQ(shown.back(), item("QuitMenu").get());
    EXPECT_EQ(shown.back()->text(), "Quitter");

    QTimer::singleShot(0, &app(), [this] { item("QuitMenu")->trigger(); });
    QTimer stuck; // only when Quitter did not quit
    stuck.callOnTimeout([this] { app().exit(99); });
    stuck.start(std::chrono::seconds(30));
    EXPECT_EQ(app().exec(), 0);

    app().guarded([this] { app().Event_AppearanceChanged(); });
    EXPECT_EQ(AppInspector::menu(app())->actions().size(), 33);
    EXPECT_EQ(AppInspector::statusItem(app())->contextMenu(), AppInspector::menu(app()).get());
}

INSTANTIATE_TEST_SUITE_P(App, ErrorInOpening,
                         ::testing::Values(ErrorInBuild{"FirstProbe", 0, 3},     // the desktop icons' probe
                                           ErrorInBuild{"AfterTheDock", 3, 13}), // the hidden files' probe
                         testsupport::caseName);

} // namespace
} // namespace apptest
