#include "ClickTest.h"
#include "app/App.h"
#include "support/CaseName.h"
#include "support/DescriptorsUsedUp.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <chrono>

// With no process to be had (here: no descriptor left for its pipes), a click's command line is a failed
// run with status 127: the reason goes to the log and the command reports it in its own words. A build,
// cut short where the appearance cannot be read for the first icon, still ends with a menu whose
// "Quitter" quits. A click whose service cannot take the simulated Mac's lock for want of descriptors ends
// at once, saying why.
namespace {

const std::string noPipe = "Cannot run /bin/sh: pipe: Too many open files";

struct LimitedClick {
    const char* name;
    std::int64_t id;
    std::vector<fakes::Message> shown;
};

using fakes::Channel;

const LimitedClick limitedClicks[] = {
    {"EjectDisks",
     17,
     {{Channel::Log, noPipe},
      {Channel::Box, "Erreur : Impossible d'éjecter les disques amovibles ! ExitCode=127"}}},
    {"DownloadHistory",
     9,
     {{Channel::Log, noPipe},
      {Channel::Box, "Erreur : Impossible de vider l'historique des téléchargements ! 127"}}},
    {"DockLeft",
     25,
     {{Channel::Log, noPipe}, {Channel::Box, "Impossible de modifier l'orientation du Dock ! 127"}}},
    // Its own run-time error, which shows nothing by design.
    {"RamDisk", 16, {{Channel::Log, noPipe}}},
};

class ProcessLimitClick : public ClickTest, public ::testing::WithParamInterface<LimitedClick> {};

TEST_P(ProcessLimitClick, ReportsAFailedRunWithStatus127) {
    if (testsupport::sanitizersNeedDescriptors)
        GTEST_SKIP() << "the sanitizers cannot check a click with no descriptor left";
    AppInspector::buildMenu();
    messages.shown.clear();
    {
        const testsupport::DescriptorsUsedUp limit;
        choose(GetParam().id);
    }
    EXPECT_EQ(messages.shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ProcessLimitClick, ::testing::ValuesIn(limitedClicks),
                         testsupport::caseName);

using ProcessLimitBuild = ClickTest;

TEST_F(ProcessLimitBuild, EndsWithAMenuWhoseQuitterQuits) {
    if (testsupport::sanitizersNeedDescriptors)
        GTEST_SKIP() << "the sanitizers cannot check a build with no descriptor left";
    AppInspector::buildMenu(); // then an appearance change under the limit
    const testsupport::DescriptorsUsedUp limit;
    // As on an appearance change: what cuts the build short ends in the unhandled-error handler.
    EXPECT_NO_THROW(App().guarded([] { AppInspector::buildMenu(); }));
    const QMenu* menu = AppInspector::menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(AppInspector::statusItem()->contextMenu(), menu);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().back(), &item(1));
    EXPECT_EQ(item(1).text(), "Quitter");

    QTimer::singleShot(0, &App(), [this] { item(1).trigger(); });
    QTimer stuck; // only when Quitter did not quit
    stuck.callOnTimeout([] { App().exit(99); });
    stuck.start(std::chrono::seconds(30));
    EXPECT_EQ(App().exec(), 0);
}

struct DescriptorsLeft {
    const char* name;
    int left;
};

const DescriptorsLeft clipboardLimits[] = {
    {"NoneForTheLockFile", 1},
    {"NoneToCheckTheLockAfterTakingIt", 2},
};

class ClipboardClickWithFewDescriptors : public ClickTest,
                                         public ::testing::WithParamInterface<DescriptorsLeft> {};

TEST_P(ClipboardClickWithFewDescriptors, EndsAtOnceSayingWhy) {
    if (testsupport::sanitizersNeedDescriptors)
        GTEST_SKIP() << "the sanitizers cannot check a click with few descriptors left";
    AppInspector::buildMenu();
    messages.shown.clear();
    {
        const testsupport::DescriptorsUsedUp limit(GetParam().left);
        choose(6); // "Vider le presse-papiers"
    }
    EXPECT_EQ(messages.shown, (std::vector<fakes::Message>{
                                  {Channel::Log, "NSPasteboard clearContents failed: Cannot lock " +
                                                     layout().lockFile().string() + ": Too many open files"},
                                  {Channel::Log, "Impossible de vider le presse-papier"}}));
}

INSTANTIATE_TEST_SUITE_P(Clicks, ClipboardClickWithFewDescriptors, ::testing::ValuesIn(clipboardLimits),
                         testsupport::caseName);

} // namespace
