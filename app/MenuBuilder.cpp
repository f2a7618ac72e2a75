// Building the status item and its menu from the probes.
#include "App.h"
#include "Labels.h"
#include "MenuIcon.h"
#include "StatusItem.h"
#include "commands/CommandRules.h"
#include "commands/ModuleAction.h"
#include "commands/ModuleOpen.h"
#include "platform/Services.h"

#include <QMenu>
#include <QScopeGuard>
#include <utility>

namespace {

// What sets a position apart from the plain recipe.
enum class Special {
    None,
    IconAsLoaded,       // never inverted
    DockSubmenu,        // gets the Dock submenu before it is added
    MacOS14Only,        // hidden, untitled and left out of the menu on older systems
    ResetsDisplaySleep, // ModuleAction::Flag goes back to False once it is added
};

constexpr QKeyCombination noKey = Qt::Key_unknown;

void showBox(const char* text) {
    platform::services().messages().messageBox(text);
}

} // namespace

// One position of the main menu; a row without a property is a separator.
struct App::Row {
    Item App::*property = nullptr;
    std::int64_t id = 0;
    bool (*probe)() = nullptr; // none: the first label always
    Label whenTrue{};          // the probe answers True, or always
    Label whenFalse{};
    QKeyCombination key = noKey; // Command is Qt's Ctrl (the Command key on macOS)
    Special special = Special::None;
};

const std::vector<App::Row>& App::menuRows() {
    using namespace Labels;
    using namespace ModuleOpen;
    static const std::vector<Row> rows{
        {&App::OpenBrastelMenu, 2, nullptr, openBrastel, {}, Qt::CTRL | Qt::Key_M, Special::IconAsLoaded},
        {},
        {&App::MaskedApps, 28, isHiddenApps, restoreWindows, hideWindows},
        {&App::MaskDesktopIconsMenu, 3, isHiddenDesktop, hideDesktopIcons, showDesktopIcons},
        {&App::MaskMenubar, 4, isHideMenubarIcons, hideMenubar, showMenubar},
        {&App::DockMenu, 5, nullptr, dock, {}, noKey, Special::DockSubmenu},
        {},
        {&App::EmptyClipboardMenu, 6, nullptr, emptyClipboard},
        {&App::EmptyTrashMenu, 7, nullptr, emptyTrash},
        {&App::ClearRecentsItemsMenu, 8, nullptr, clearRecents},
        {&App::ClearHistoryMenu, 9, nullptr, clearHistory},
        {},
        {&App::ShowLibraryMenu, 10, isShowLibrary, showLibrary, hideLibrary},
        {&App::ShowHiddenFilesMenu, 11, isShowHiddenFiles, showHiddenFiles, hideHiddenFiles},
        {&App::ShowFilesExtMenu, 12, isShowExtensionFilename, showExtensions, hideExtensions},
        {&App::ShowStageManager, 29, isStageManagerEnabled, stageManagerOff, stageManagerOn},
        {},
        {&App::DisplayWidgets, 13, isShowWidgets, hideWidgets, showWidgets,
         QKeyCombination(Qt::ControlModifier | Qt::MetaModifier, Qt::Key_W), Special::MacOS14Only},
        {},
        {&App::MuteMenu, 14, isMuteSound, unmute, mute},
        {&App::MuteMicroMenu, 15, isMuteMicrophone, microphoneOn, microphoneOff},
        {},
        {&App::CreateRAMDiskMenu, 16, nullptr, ramDisk},
        {&App::EjectDisksMenu, 17, nullptr, ejectDisks},
        {},
        {&App::DarkModeMenu, 18, isDarkMode, darkModeOff, darkModeOn},
        {&App::ScreenSaverMenu, 19, nullptr, screenSaver},
        {&App::DisableScreenSaverMenu, 20, isDisableScreenSaver, screenSaverOn, screenSaverOff},
        {&App::PreventDisplaySleep, 21, nullptr, blockSleep, {}, noKey, Special::ResetsDisplaySleep},
        {},
        {&App::AboutMenu, 22, nullptr, about},
        {},
        {&App::QuitMenu, 1, nullptr, Labels::quit, {}, Qt::CTRL | Qt::Key_Q},
    };
    return rows;
}

void App::buildMenu() {
    // A probe's box runs an event loop, where the appearance may change again: that build comes once this
    // one has ended, so two builds never fill one menu.
    if (building_) {
        buildAgain_ = true;
        return;
    }
    building_ = true;
    const auto ended = qScopeGuard([this] {
        emit buildEnded(shown_); // may ask for one more
        building_ = false;
        if (std::exchange(buildAgain_, false))
            QMetaObject::invokeMethod(
                this, [this] { guarded([this] { buildMenu(); }); }, Qt::QueuedConnection);
    });
    shown_ = {};
    if (clicksRunning_ > 0)
        keepUntilClicksEnd();
    // The new item replaces the old one, whose destructor takes it out of the tray.
    s = std::make_shared<StatusItem>(MenuIcon::statusIcon(NamedIcons::menubaricon20()));
    m = std::make_shared<QMenu>();
    try {
        for (const Row& row : menuRows())
            addRow(row);
    } catch (...) {
        closeCutShortMenu();
        throw;
    }
    s->setContextMenu(m.get()); // last: the new item shows no menu until it is whole
}

// A build cut short by an error still leaves the user a menu, with the rows made so far and "Quitter" at
// its foot, behind its separator: a status item without a menu could never be quit.
void App::closeCutShortMenu() {
    try {
        const QList<QAction*> added = m->actions();
        if (!added.isEmpty() && !added.back()->isSeparator())
            m->addSeparator();
        addRow(menuRows().back());
    } catch (const std::exception&) {
        // What failed before may fail again at the row's icon, which reads the appearance and is set last
        // before the item is added: Quitter without an icon, rather than no way out.
        if (QuitMenu && !m->actions().contains(QuitMenu.get()))
            m->addAction(QuitMenu.get());
    }
    s->setContextMenu(m.get());
}

void App::keepUntilClicksEnd() {
    Replaced replaced{{}, m, s};
    for (const Row& row : menuRows()) {
        if (row.property != nullptr)
            replaced.items.push_back(this->*row.property);
    }
    if (s)
        s->hide(); // exactly one status item shows, whatever is kept
    replaced_.push_back(std::move(replaced));
}

void App::addRow(const Row& row) {
    if (row.property == nullptr) {
        m->addSeparator();
        return;
    }
    Item& item = this->*row.property;
    item = std::make_shared<MyCocoamenuitem>();
    if (row.special == Special::MacOS14Only && !platform::services().system().isAtLeast(14, 0)) {
        item->setVisible(false);
        return;
    }
    const Label& label = row.probe == nullptr || row.probe() ? row.whenTrue : row.whenFalse;
    item->setText(QString::fromUtf8(label.title));
    if (row.key != noKey)
        item->setShortcut(row.key);
    item->ID = row.id;
    if (row.special == Special::IconAsLoaded)
        MenuIcon::setAsLoaded(*item, label.icon());
    else
        shown_.note(MenuIcon::set(*item, label.icon()));
    if (row.special == Special::DockSubmenu)
        addSubMenu(*item);
    m->addAction(item.get());
    if (row.special == Special::ResetsDisplaySleep)
        ModuleAction::Flag = false;
}

void App::addSubMenu(MyCocoamenuitem& dockItem) {
    try {
        auto* submenu = new QMenu(m.get()); // lives as long as the main menu
        const auto keep = [&](const std::shared_ptr<MyCocoamenuitem>& item) {
            items.push_back(item);
            submenu->addAction(item.get());
        };
        const auto titled = [this](const Label& label, std::int64_t id) {
            auto item = std::make_shared<MyCocoamenuitem>();
            item->setText(QString::fromUtf8(label.title));
            shown_.note(MenuIcon::set(*item, label.icon()));
            item->ID = id;
            return item;
        };
        sma = titled(Labels::alignBottom, 24);
        keep(sma);
        smb = titled(Labels::alignLeft, 25);
        keep(smb);
        smc = titled(Labels::alignRight, 26);
        keep(smc);
        auto separator = std::make_shared<MyCocoamenuitem>();
        separator->setSeparator(true);
        keep(separator);
        keep(titled(Labels::hideDock, 27)); // always this title, whatever the Dock does now

        dockItem.setMenu(submenu);
        if (dockItem.menu() == nullptr)
            showBox("Échec lors de création du menu\u00a0!");

        const std::string edge = ModuleOpen::isDockOrientation();
        if (commands::sameWord(edge, "bottom"))
            sma->setState(1);
        else if (commands::sameWord(edge, "left"))
            smb->setState(1);
        else if (commands::sameWord(edge, "right"))
            smc->setState(1);
        else
            platform::services().system().beep();
    } catch (const std::exception&) {
        showBox("Une exception à été émise. Impossible de créer le sous-menu.");
    }
}
