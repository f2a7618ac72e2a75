// Opening (full-disk-access test, background mode, first build), Closing and quitting, on fakes.
#include "AppFixture.h"
#include "app/QuitOnSignal.h"
#include "app/Startup.h"
#include "commands/ModuleAction.h"
#include "support/CaseName.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>

namespace apptest {
namespace {

using platform::DialogButton;

// The one address the workspace fake must record as opened, and only when the dialog's answer is
// the action button.
const std::string privacyPane = "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";
// Joined to HOME by plain concatenation, so an empty HOME yields "/Library/Application
// Support/com.apple.TCC/TCC.db".
const std::string tccPath = "/Library/Application Support/com.apple.TCC/TCC.db"; // under HOME

struct Start {
    const char* name;
    std::pair<int, int> macOS;
    // The HOME the environment fake reports; the expected log line repeats the path built from it.
    std::string home;
    // Whether the files fake lists the database.
    bool databasePresent;
    // Whether the files fake may read it; a database present but unreadable gets the dialog.
    bool databaseReadable;
    // The button the fake answers with; a case with a value also expects the dialog to be shown
    // once.
    std::optional<DialogButton> dialogAnswer; // none: no dialog may be shown
    // Whether the log line about the missing database comes first, ahead of the dialog.
    bool logsMissingDatabase;
    bool firstProbeFails = false; // the build ends at its first command line, in a run-time error
};

class Opening : public AppTest, public ::testing::WithParamInterface<Start> {};

// Seeds the fakes from the case, runs Opening once, then checks what it showed, opened and built.
TEST_P(Opening, TestsAccessThenGoesBackgroundAndBuilds) {
    const Start& start = GetParam();
    services.systemFake.version = start.macOS;
    services.systemFake.environment["HOME"] = start.home;
    const std::filesystem::path database = start.home + tccPath;
    if (start.databasePresent)
        services.filesFake.items.insert(database);
    if (start.databaseReadable)
        services.filesFake.readable.insert(database);
    // The answer is queued only for cases that expect a dialog, so an unexpected dialog shows up
    // in the comparison of shown messages.
    if (start.dialogAnswer)
        services.messagesFake.answers.push_back(*start.dialogAnswer);
    if (start.firstProbeFails)
        services.shells.failNextCreation("no shell");

    // Run through guarded, as everywhere else; the case whose first probe fails still expects
    // nothing shown.
    app().guarded([this] { app().Event_Opening(); });

    // Order matters: the log line about the missing database precedes the dialog.
    std::vector<fakes::Message> shown;
    if (start.logsMissingDatabase)
        shown.push_back({fakes::Channel::Log, "⚠️ Impossible de trouver TCC.db à " + database.string()});
    if (start.dialogAnswer)
        shown.push_back({fakes::Channel::Dialog, "Accès complet au disque requis"});
    EXPECT_EQ(services.messagesFake.shown, shown);
    for (const platform::Dialog& dialog : services.messagesFake.dialogs) {
        EXPECT_EQ(dialog.icon, platform::DialogIcon::Caution);
        EXPECT_EQ(dialog.explanation, "Pour assurer le bon fonctionnement de Orvenil, activez l\u2019option "
                                      "« Accès complet au disque » dans les Réglages Système de macOS, puis "
                                      "relancez l\u2019application.");
        EXPECT_EQ(dialog.actionCaption, "Ouvrir les Réglages");
        EXPECT_TRUE(dialog.cancelShown);
    }
    // Only the action button opens the privacy pane; Cancel, or no dialog at all, opens nothing.
    const bool opensPane = start.dialogAnswer == DialogButton::Action;
    EXPECT_EQ(services.workspaceFake.openedURLs,
              opensPane ? std::vector{privacyPane} : std::vector<std::string>{});
    EXPECT_EQ(services.systemFake.transforms, 1); // before the build, so whatever becomes of it
    const auto status = AppInspector::statusItem(app());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->contextMenu(), AppInspector::menu(app()).get()); // cut short or whole, it has one
    // Access counts as granted exactly when no dialog was expected; a macOS 10.13 run tests
    // nothing and counts as granted.
    EXPECT_EQ(app().HasFullDiskAccess(), !start.dialogAnswer);
}

// 10.13 skips the test; from 10.14 on, a missing or unreadable database asks, as does an empty
// HOME.
INSTANTIATE_TEST_SUITE_P(
    FullDiskAccess, Opening,
    ::testing::Values(
        Start{"HighSierraTestsNothing", {10, 13}, "/Users/tester", false, false, std::nullopt, false},
        Start{"SonomaWithAccess", {14, 0}, "/Users/tester", true, true, std::nullopt, false},
        Start{"SonomaWithoutAccessOpensSettings",
              {14, 0},
              "/Users/tester",
              true,
              false,
              DialogButton::Action,
              false},
        Start{"SonomaWithoutAccessCancelled",
              {14, 0},
              "/Users/tester",
              true,
              false,
              DialogButton::Cancel,
              false},
        Start{"MojaveWithoutDatabase", {10, 14}, "/Users/tester", false, false, DialogButton::Action, true},
        Start{"EmptyHome", {14, 0}, "", false, false, DialogButton::Cancel, true},
        Start{"SonomaWithAccessFirstBuildFails",
              {14, 0},
              "/Users/tester",
              true,
              true,
              std::nullopt,
              false,
              true}),
    testsupport::caseName);

// main()'s start: Opening waits for the event loop, then runs once; the framework's buttons speak French.
TEST_F(AppTest, StartupOpensOnceTheLoopRunsWithTheFrameworkButtonsInFrench) {
    // The database is not listed in the fakes, so Opening logs its absence and shows the dialog,
    // this time through a real Qt box.
    services.systemFake.environment["HOME"] = "/Users/tester"; // no privacy database: Opening asks for it
    BoxesShownWithQt shownWithQt(services);
    const platform::ScopedServices installed(shownWithQt);
    const BoxButtons boxes;

    // Building Startup must not run Opening; it waits for the event loop, which is why transforms
    // is still 0.
    Startup startup(app());
    EXPECT_EQ(services.systemFake.transforms, 0) << "Opening ran before the event loop";
    // Polled every 10 ms; the loop ends as soon as a status item exists, or after 60 seconds so
    // the suite cannot hang.
    QTimer opened; // ends the loop once Opening has built the menu, or after a minute
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    QObject::connect(&opened, &QTimer::timeout, [&] {
        if (AppInspector::statusItem(app()) != nullptr || deadline.hasExpired())
            app().exit(0);
    });
    opened.start(10);
    app().exec();

    EXPECT_EQ(services.systemFake.transforms, 1);
    // Exactly one box opened, and BoxButtons closed it at once after recording both captions in
    // French.
    EXPECT_EQ(boxes.shown, (std::vector<std::vector<std::string>>{{"Ouvrir les Réglages", "Annuler"}}));
}

// The test keeps its own copy of the status item pointer, so it outlives Closing and its use count
// can be checked.
TEST_F(AppTest, ClosingHidesAndDropsTheStatusItemAndLeavesTheActivityRunning) {
    build();
    const auto status = AppInspector::statusItem(app());
    ModuleAction::activity = std::make_shared<platform::Activity>(platform::Activity{7});
    ModuleAction::Flag = true;
    app().guarded([this] { app().Event_Closing(); });
    EXPECT_EQ(AppInspector::statusItem(app()), nullptr);
    // A count of 1 shows the application released every reference it held.
    EXPECT_EQ(status.use_count(), 1); // only ours is left
    EXPECT_FALSE(status->isVisible());
    EXPECT_EQ(ModuleAction::activity, nullptr);
    // The activity is dropped but never ended through the activities service, and Flag stays set.
    EXPECT_TRUE(services.activities().ended.empty());
    EXPECT_TRUE(ModuleAction::Flag);
}

// With no build there is no status item, yet Closing must still drop the activity without failing.
TEST_F(AppTest, ClosingWithoutStatusItemOnlyDropsTheActivity) {
    ModuleAction::activity = std::make_shared<platform::Activity>(platform::Activity{7});
    app().guarded([this] { app().Event_Closing(); });
    EXPECT_EQ(AppInspector::statusItem(app()), nullptr);
    EXPECT_EQ(ModuleAction::activity, nullptr);
    EXPECT_TRUE(services.activities().ended.empty());
}

// Told to end by the system, by Ctrl+C or by a closed terminal, the program quits as its Quit item does.
struct QuitSignal {
    const char* name;
    // The signal number passed to std::raise.
    int number;
};

class QuitsOnSignal : public AppTest, public ::testing::WithParamInterface<QuitSignal> {};

// The signal is raised before exec; the loop must still run Closing exactly once and return 0.
TEST_P(QuitsOnSignal, ThroughClosingWithStatusZero) {
    app().guarded([this] { app().Event_Opening(); });
    ModuleAction::activity = std::make_shared<platform::Activity>(platform::Activity{7});
    int closings = 0;
    // Counts how often the loop announces it is quitting; exactly one is expected.
    QObject::connect(&app(), &QCoreApplication::aboutToQuit, &app(), [&closings] { ++closings; });
    catchQuitSignals(std::chrono::hours(1)); // only the event loop's way out is watched here
    QuitOnSignal quitOnSignal;
    // If the signal is lost, the loop ends with status 1 after 60 seconds, so exec's result tells
    // a timeout apart from a proper quit.
    QTimer::singleShot(std::chrono::seconds(60), &app(), [this] { app().exit(1); }); // never hang the suite
    std::raise(GetParam().number);
    EXPECT_EQ(app().exec(), 0);
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(AppInspector::statusItem(app()), nullptr);
    EXPECT_EQ(ModuleAction::activity, nullptr);
}

// Three signals, each labelled by name in its case.
INSTANTIATE_TEST_SUITE_P(Signals, QuitsOnSignal,
                         ::testing::Values(QuitSignal{"SIGTERM", SIGTERM}, QuitSignal{"SIGINT", SIGINT},
                                           QuitSignal{"SIGHUP", SIGHUP}),
                         testsupport::caseName);

} // namespace
} // namespace apptest
