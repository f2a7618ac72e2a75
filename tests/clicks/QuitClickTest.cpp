#include "ClickTest.h"
#include "app/App.h"
#include "commands/ModuleAction.h"

#include <QTimer>
#include <chrono>

// Quit (ID 1) ends the event loop with status 0, through Closing.
namespace {

using QuitClick = ClickTest;

TEST_F(QuitClick, EndsTheEventLoopWithStatusZeroThroughClosing) {
    AppInspector::buildMenu();
    item(21).Event_Action(); // the display kept awake: Closing drops the activity without ending it
    ASSERT_NE(ModuleAction::activity, nullptr);
    int closings = 0;
    const QMetaObject::Connection counter =
        QObject::connect(&App(), &QCoreApplication::aboutToQuit, [&closings] { ++closings; });
    QTimer::singleShot(0, &App(), [this] { item(1).trigger(); });
    QTimer stuck; // only when the click did not quit
    stuck.callOnTimeout([] { App().exit(99); });
    stuck.start(std::chrono::seconds(30));

    EXPECT_EQ(App().exec(), 0);

    QObject::disconnect(counter);
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(AppInspector::statusItem(), nullptr);
    EXPECT_EQ(ModuleAction::activity, nullptr);
    EXPECT_NE(simmac({"show"}).output.find("  1099511627776  Running Work\n"), std::string::npos);
}

} // namespace
