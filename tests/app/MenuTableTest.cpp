// Every position of the status menu and of the Dock submenu, for each way the probes and the system can be.
#include "AppFixture.h"
#include "support/CaseName.h"

#include <QKeySequence>
#include <string>
#include <utility>
#include <vector>

namespace apptest {
namespace {

using namespace NamedIcons;

// One position: a separator has no title. A position without a probe has one title and icon.
struct Position {
    // Matched against the App member found by AppInspector::property; the Dock submenu's "Masquer
    // le Dock" entry leaves it empty, so expectShows skips the identity check for it.
    std::string property; // empty: no property holds the item
    // The item's ID; left at 0 by separators.
    std::int64_t id = 0;
    // Null marks a separator, and then expectShows checks only isSeparator and ignores every other
    // field.
    const char* titleWhenTrue = nullptr; // the probe answers True, or there is no probe
    // Picked with titleWhenTrue when the scenario's probes answer True.
    Accessor iconWhenTrue = nullptr;
    // Shown when the probes answer False; fixed positions repeat the True title here, so the
    // answer changes nothing for them.
    const char* titleWhenFalse = nullptr;
    Accessor iconWhenFalse = nullptr;
    // A default QKeySequence is empty, so positions without a key require an item with no shortcut
    // at all.
    QKeySequence key;
    // True means the expected icon is the negative under the dark appearance; only the
    // OpenBrastelMenu row sets it false, which is why that row is written out in full.
    bool invertible = true;
};

Position fixed(std::string property, std::int64_t id, const char* title, Accessor icon,
               QKeySequence key = {}) {
    // The seven values fill the fields in declaration order and invertible keeps its default true.
    return {std::move(property), id, title, icon, title, icon, key};
}

Position toggle(std::string property, std::int64_t id, const char* titleWhenTrue, Accessor iconWhenTrue,
                const char* titleWhenFalse, Accessor iconWhenFalse, QKeySequence key = {}) {
    // Same field order as fixed, with a title and icon of its own for each probe answer.
    return {std::move(property), id, titleWhenTrue, iconWhenTrue, titleWhenFalse, iconWhenFalse, key};
}

// Every field defaulted, titleWhenTrue null included, so it stands for a separator.
const Position separator{};

// The status menu in display order: 33 positions, 9 of them separators, which leaves 24 items.
const std::vector<Position>& mainMenu() {
    // Static and built once per run, on first use, so later cases read the same table.
    static const std::vector<Position> positions{
        {"OpenBrastelMenu", 2, "Ouvrir Brastel", brastel_16x16, "Ouvrir Brastel", brastel_16x16,
         QKeySequence(Qt::CTRL | Qt::Key_M), false},
        separator,
        toggle("MaskedApps", 28, "Restaurer les fenêtres masquées", macwindow_hidden, "Masquer les fenêtres",
               macwindow_nohidden),
        toggle("MaskDesktopIconsMenu", 3, "Masquer les icônes du Bureau", show_desktop_icons,
               "Afficher les icônes du Bureau", hide_desktop_icons),
        toggle("MaskMenubar", 4, "Masquer la barre des menus", show_menubar, "Afficher la barre des menus",
               hide_menubar),
        fixed("DockMenu", 5, "Dock", dock_icon),
        separator,
        fixed("EmptyClipboardMenu", 6, "Vider le presse-papiers", clipboard),
        fixed("EmptyTrashMenu", 7, "Vider la corbeille", trash_empty),
        fixed("ClearRecentsItemsMenu", 8, "Vider les éléments récents", clear_recents),
        fixed("ClearHistoryMenu", 9, "Vider l'historique de téléchargement", clear_history),
        separator,
        toggle("ShowLibraryMenu", 10, "Afficher mon dossier Bibliothèque", Library_hidden,
               "Masquer mon dossier Bibliothèque", Library_nohidden),
        toggle("ShowHiddenFilesMenu", 11, "Afficher les fichiers cachés", HideHiddenFiles,
               "Masquer les fichiers cachés", ShowHiddenFiles),
        toggle("ShowFilesExtMenu", 12, "Afficher les extensions de fichiers", txt_noFileExtension,
               "Masquer les extensions de fichiers", txt_file_extension),
        toggle("ShowStageManager", 29, "Désactiver Stage Manager", Stage_Manager_On, "Activer Stage Manager",
               Stage_Manager_Off),
        separator,
        toggle("DisplayWidgets", 13, "Masquer les widgets", hide_widgets, "Afficher les widgets",
               show_widgets,
               QKeySequence(Qt::CTRL | Qt::META | Qt::Key_W)), // Command and Control
        separator,
        toggle("MuteMenu", 14, "Rétablir le son", speaker_muted, "Couper le son", speaker_sound),
        toggle("MuteMicroMenu", 15, "Allumer le micro", microphone_muted, "Couper le micro", microphone_On),
        separator,
        fixed("CreateRAMDiskMenu", 16, "Créer un nouveau disque virtuel", ramdisk),
        fixed("EjectDisksMenu", 17, "Éjecter les disques", eject_disk),
        separator,
        toggle("DarkModeMenu", 18, "Désactiver le mode sombre", dark_mode_On, "Activer le mode sombre",
               dark_mode_Off),
        fixed("ScreenSaverMenu", 19, "Afficher l'économiseur d'écran", show_screensaver),
        toggle("DisableScreenSaverMenu", 20, "Activer l'économiseur d'écran", screensaver_disabled,
               "Désactiver l'économiseur d'écran", screensaver_enabled),
        fixed("PreventDisplaySleep", 21, "Bloquer la mise en veille auto.", Caffeine_Off),
        separator,
        fixed("AboutMenu", 22, "À propos de Orvenil", about_brastel),
        separator,
        fixed("QuitMenu", 1, "Quitter", logout_exit, QKeySequence(Qt::CTRL | Qt::Key_Q)),
    };
    // Returned by reference to the static table, so callers never copy it.
    return positions;
}

// The five Dock submenu entries, with a separator in fourth place.
const std::vector<Position>& dockSubmenu() {
    static const std::vector<Position> entries{
        fixed("sma", 24, "Aligner en bas", Dock_Align_Down),
        fixed("smb", 25, "Aligner à gauche", Dock_Align_Left),
        fixed("smc", 26, "Aligner à droite", Dock_Align_Right),
        separator,
        fixed("", 27, "Masquer le Dock", dock_masked),
    };
    // The three alignment items sit at indices 0 to 2, ahead of the separator and the hide entry.
    return entries;
}

// How the system stands while the menu is built.
struct Scenario {
    // The case's label, passed to testsupport::caseName.
    const char* name;
    // The Boolean answer every probe gives, and so which title and icon of each toggle position
    // are expected.
    bool probesAnswer;
    // A major, minor pair compared lexicographically by hasWidgets.
    std::pair<int, int> macOS;
    // Whether icons with invertible set are expected as negatives.
    bool dark;
};

// Each case builds the menu once in its constructor, and every test then checks what that one
// build left.
class StatusMenu : public AppTest, public ::testing::WithParamInterface<Scenario> {
protected:
    // gtest provides GetParam in the constructor, so the fakes are set before the build reads
    // them.
    StatusMenu() {
        services.systemFake.version = GetParam().macOS;
        services.systemFake.dark = GetParam().dark;
        answerProbes(services, GetParam().probesAnswer);
        // Runs after the version, appearance and probe answers are set; building earlier would
        // read the fixture's defaults.
        build();
    }

    // Pair comparison: {13, 6} is below {14, 0}, so the Ventura cases have no widgets item, and
    // {14, 0} itself has one.
    bool hasWidgets() const { return GetParam().macOS >= std::pair(14, 0); }

    // The item shows the position's title, icon, shortcut and ID, and the position's property holds it.
    void expectShows(QAction* action, const Position& position) {
        // Separator positions return early, so nothing below runs for them.
        if (position.titleWhenTrue == nullptr) {
            EXPECT_TRUE(action->isSeparator());
            return;
        }
        const bool answer = GetParam().probesAnswer;
        const auto* item = qobject_cast<MyCocoamenuitem*>(action);
        // A fatal assertion in this helper returns from expectShows only, and the calling test
        // goes on to the next position.
        ASSERT_NE(item, nullptr);
        if (!position.property.empty()) {
            EXPECT_EQ(item, this->item(position.property).get());
        }
        EXPECT_EQ(item->text().toStdString(), answer ? position.titleWhenTrue : position.titleWhenFalse);
        // Dark and invertible together pick the negative; OpenBrastelMenu keeps its picture as
        // loaded even in the dark scenarios.
        const QImage icon = imageOf(answer ? position.iconWhenTrue : position.iconWhenFalse,
                                    GetParam().dark && position.invertible);
        // Two null images compare equal, so a missing expected picture must fail here instead of
        // matching an item that has no icon.
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(imageOf(item->icon()), icon);
        EXPECT_EQ(item->shortcut(), position.key);
        EXPECT_EQ(item->ID, position.id);
        EXPECT_TRUE(item->isEnabled());
        EXPECT_TRUE(item->isVisible());
    }
};

// Checks every menu position in order against the table, leaving out the widgets position below
// macOS 14.
TEST_P(StatusMenu, ShowsEveryPositionInOrder) {
    std::vector<Position> expected;
    for (const Position& position : mainMenu()) {
        if (hasWidgets() || position.property != "DisplayWidgets")
            expected.push_back(position);
    }
    const QList<QAction*> actions = AppInspector::menu(app())->actions();
    // Fatal size check before indexing, so actions[index] stays in range.
    ASSERT_EQ(actions.size(), qsizetype(expected.size()));
    for (std::size_t index = 0; index < expected.size(); ++index) {
        // Positions are numbered from 1 in the trace, with the property name alongside.
        SCOPED_TRACE("position " + std::to_string(index + 1) + " " + expected[index].property);
        expectShows(actions[qsizetype(index)], expected[index]);
    }
    const auto separators =
        std::count_if(actions.begin(), actions.end(), [](QAction* a) { return a->isSeparator(); });
    // Nine in every scenario: below macOS 14 the widgets item goes but both separators around it
    // stay, so two separators end up side by side.
    EXPECT_EQ(separators, 9);
    // 33 positions less 9 separators gives 24; without the widgets item, 32 less 9 gives 23.
    EXPECT_EQ(actions.size() - separators, hasWidgets() ? 24 : 23);
}

// The DisplayWidgets property is filled on every version, but below macOS 14 it is hidden, left
// out of the menu and left blank.
TEST_P(StatusMenu, WidgetsItemOnlyFromMacOS14) {
    const App::Item& widgets = item("DisplayWidgets");
    ASSERT_NE(widgets, nullptr);
    EXPECT_EQ(widgets->isVisible(), hasWidgets());
    EXPECT_EQ(AppInspector::menu(app())->actions().contains(widgets.get()), hasWidgets());
    if (!hasWidgets()) {
        // Below macOS 14 the item keeps empty text, an ID of 0 and no icon.
        EXPECT_TRUE(widgets->text().isEmpty());
        EXPECT_EQ(widgets->ID, 0);
        EXPECT_TRUE(widgets->icon().isNull());
    }
}

// Each submenu entry must match its table row and also be, at the same index, the object held in
// AppInspector::items.
TEST_P(StatusMenu, DockSubmenuHoldsItsFiveEntries) {
    const QMenu* submenu = item("DockMenu")->menu();
    ASSERT_NE(submenu, nullptr);
    const QList<QAction*> entries = submenu->actions();
    ASSERT_EQ(entries.size(), 5);
    for (qsizetype index = 0; index < entries.size(); ++index) {
        SCOPED_TRACE("entry " + std::to_string(index + 1));
        expectShows(entries[index], dockSubmenu()[std::size_t(index)]);
        const auto* item = qobject_cast<MyCocoamenuitem*>(entries[index]);
        // The separator entry is also a MyCocoamenuitem, so the cast and the comparison with items
        // hold at every index.
        ASSERT_NE(item, nullptr); // the separator too, with no ID
        EXPECT_EQ(AppInspector::items(app())[std::size_t(index)].get(), item);
    }
    // The separator entry holds no ID, which expectShows does not check because it returns early
    // for separators.
    EXPECT_EQ(qobject_cast<MyCocoamenuitem*>(entries[3])->ID, 0);
}

// The status item's icon is a mask picture compared with menubaricon20 as loaded, never a
// negative, in the dark scenarios too.
TEST_P(StatusMenu, StatusIconIsTheMaskAsLoaded) {
    const auto status = AppInspector::statusItem(app());
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->icon().isMask());
    EXPECT_EQ(imageOf(status->icon()), imageOf(menubaricon20, false));
    EXPECT_EQ(status->contextMenu(), AppInspector::menu(app()).get());
    EXPECT_TRUE(status->isVisible());
}

// Four scenarios, two on each side of macOS 14, covering both probe answers and both appearances.
INSTANTIATE_TEST_SUITE_P(Probes, StatusMenu,
                         ::testing::Values(Scenario{"AllTrueOnSonomaLight", true, {14, 0}, false},
                                           Scenario{"AllFalseOnSonomaDark", false, {14, 0}, true},
                                           Scenario{"AllTrueOnVenturaDark", true, {13, 6}, true},
                                           Scenario{"AllFalseOnVenturaLight", false, {13, 6}, false}),
                         testsupport::caseName);

} // namespace
} // namespace apptest
