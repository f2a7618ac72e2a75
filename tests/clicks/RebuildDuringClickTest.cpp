#include "ClickTest.h"
#include "app/App.h"
#include "app/Appearance.h"
#include "app/StatusItem.h"
#include "support/CaseName.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>
#include <chrono>
#include <optional>

// The appearance flips while a click waits on a box or a window it opened: the menu is rebuilt from
// inside that event loop. The click still ends as it would have, on the item it was chosen on, and what
// the rebuild replaced goes once the click has ended.
namespace {

using platform::DialogButton;

enum class Inside {
    Box,     // the rebuild comes while the click's rebuildAt-th box or dialog is open
    Window,  // while the About window is open
    Nothing, // the click opens nothing: it quits
};

struct Case {
    const char* name;
    std::int64_t id;
    std::vector<std::vector<std::string>> preparation; // simmac runs before the click
    std::deque<DialogButton> answers;
    Inside inside;
    int rebuildAt;                         // 1: the first box or dialog
    std::vector<std::string> shown;        // every box and dialog, in order, the rebuild's own included
    std::optional<std::string> title = {}; // the chosen item's once the click has ended
    std::optional<int> state = {};         // its check mark
};

const std::string brastelMissing = "Brastel est introuvable dans le dossier Applications !";
const std::string noNetwork =
    "Aucune connexion Internet détectée. Vérifiez votre connexion avant de continuer.";

const Case cases[] = {
    {"DesktopIconsToggle",
     3,
     {{"set", "fail", "defaults", "2", "--args", "read com.apple.finder CreateDesktop"}},
     {},
     Inside::Box,
     1,
     {"Erreur lors de l'accès à la clé CreateDesktop du fichier com.apple.finder.plist 2",
      "Erreur lors de l'accès à la clé 'CreateDesktop' du fichier com.apple.finder.plist 2"}, // the rebuild's
     "Masquer les icônes du Bureau"},
    {"ScreenSaverToggle",
     20,
     {{"set", "fail", "osascript", "1", "--args", "*delay interval to 0*"}},
     {},
     Inside::Box,
     1,
     {"Erreur lors de l'accès au fichier com.apple.screensaver.plist Erreur : 1"},
     "Désactiver l'économiseur d'écran"},
    {"StageManagerToggle",
     29,
     {{"set", "fail", "defaults", "1", "--args", "write com.apple.WindowManager GloballyEnabled *"}},
     {},
     Inside::Box,
     1,
     {"Erreur : l'opération a échoué (1)"},
     "Activer Stage Manager"},
    {"DockHidingInTheSubmenu",
     27,
     {{"set", "fail", "osascript", "1", "--args", "*get the autohide*"}},
     {},
     Inside::Box,
     1,
     {"Une erreur est intervenue. Impossible d'éxecuter la commande 1"},
     "Afficher le Dock"},
    {"DockEdge",
     25,
     {{"set", "fail", "osascript", "1", "--args", "*screen edge:*"}},
     {},
     Inside::Box,
     1,
     {"Impossible de modifier l'orientation du Dock ! 1"},
     std::nullopt,
     0},
    {"DownloadHistory", 9, {}, {}, Inside::Box, 1, {"Historique supprimé avec succès !"}},
    {"EjectDisks",
     17,
     {{"set", "fail", "osascript", "1", "--args", "*eject*"}},
     {},
     Inside::Box,
     1,
     {"Erreur : Impossible d'éjecter les disques amovibles ! ExitCode=1"}},
    {"RamDiskWarning", 16, {}, {}, Inside::Box, 1, {"Lisez attentivement ce qui suit :"}},
    {"BrastelQuestion",
     2,
     {{"set", "brastel", "missing"}, {"set", "network", "unreachable"}},
     {DialogButton::Action},
     Inside::Box,
     1,
     {brastelMissing, noNetwork}},
    {"BrastelNoNetworkBox",
     2,
     {{"set", "brastel", "missing"}, {"set", "network", "unreachable"}},
     {DialogButton::Action},
     Inside::Box,
     2,
     {brastelMissing, noNetwork}},
    {"AboutWindow", 22, {}, {}, Inside::Window, 0, {}},
    {"Quit", 1, {}, {}, Inside::Nothing, 0, {}},
};

constexpr int stillRunning = 42;

class RebuildDuringClick : public ClickTest, public ::testing::WithParamInterface<Case> {
protected:
    // Flips the appearance on the simulated Mac and lets the event loop run until the watch has rebuilt
    // the menu, as it would while a box waits for its answer.
    void rebuildFromInside() {
        const QPointer<const QSystemTrayIcon> before = AppInspector::statusItem();
        setDark(!darkNow());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return before.isNull() || AppInspector::statusItem() != before.data(); }, 30000))
            << "no rebuild";
        ++rebuilds;
    }

    int rebuilds = 0;
};

TEST_P(RebuildDuringClick, TheClickEndsOnItsItemAndWhatTheRebuildReplacedGoesAfterIt) {
    const Case& each = GetParam();
    AppearanceWatch watch(layout().root(), layout().preferences(), macStands());
    AppInspector::buildMenu();
    for (const std::vector<std::string>& arguments : each.preparation)
        run(arguments);
    messages.shown.clear();
    messages.answers = each.answers;
    int opened = 0;
    messages.whileShown = [&] {
        if (++opened == each.rebuildAt)
            rebuildFromInside();
    };
    const QPointer<const QSystemTrayIcon> statusBefore = AppInspector::statusItem();
    const QPointer<const QMenu> menuBefore = AppInspector::menu();
    const QPointer<MyCocoamenuitem> chosen = &item(each.id);

    QTimer::singleShot(0, &App(), [&] {
        if (each.inside == Inside::Window) {
            QTimer::singleShot(0, &App(), [&] { // runs in the window's own event loop
                ASSERT_NE(QApplication::activeModalWidget(), nullptr) << "the About window is not open";
                rebuildFromInside();
                QApplication::activeModalWidget()->close();
            });
        }
        choose(each.id);
        if (each.inside != Inside::Nothing) {
            // The loop goes on: look again once the menu has delivered the click.
            QTimer::singleShot(0, &App(), [&] {
                EXPECT_TRUE(statusBefore.isNull());
                EXPECT_TRUE(menuBefore.isNull());
                EXPECT_TRUE(AppInspector::statusItem()->isVisible());
                EXPECT_EQ(AppInspector::statusItem()->contextMenu(), AppInspector::menu());
                EXPECT_EQ(AppInspector::menu()->actions().size(), 33);
                App().exit(stillRunning);
            });
        }
        // The click has ended.
        ASSERT_FALSE(chosen.isNull()) << "the chosen item was released while its click ran";
        if (each.title) {
            EXPECT_EQ(chosen->text().toStdString(), *each.title);
        }
        if (each.state) {
            EXPECT_EQ(chosen->state(), *each.state);
        }
        if (each.inside != Inside::Nothing) {
            EXPECT_EQ(rebuilds, 1);
            EXPECT_FALSE(statusBefore.isNull() || statusBefore->isVisible()) << "two status items show";
        }
    });
    QTimer stuck; // only when something hangs
    stuck.callOnTimeout([] { App().exit(99); });
    stuck.start(std::chrono::seconds(60));

    EXPECT_EQ(App().exec(), each.inside == Inside::Nothing ? 0 : stillRunning);

    messages.whileShown = nullptr;
    std::vector<std::string> shown;
    for (const fakes::Message& message : messages.shown)
        shown.push_back(message.text);
    EXPECT_EQ(shown, each.shown);
}

INSTANTIATE_TEST_SUITE_P(Clicks, RebuildDuringClick, ::testing::ValuesIn(cases), testsupport::caseName);

} // namespace
