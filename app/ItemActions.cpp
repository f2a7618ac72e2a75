// What choosing an item of the status menu does, by the item's ID.
#include "App.h"
#include "Labels.h"
#include "MenuIcon.h"
#include "about/AboutBox.h"
#include "commands/ModuleAction.h"
#include "commands/Reachability.h"
#include "commands/Settings.h"
#include "platform/Services.h"

#include <algorithm>

namespace {

using Item = App::Item;

// A toggle: the command answers the new state; the item then offers the opposite action.
struct Toggle {
    // Matched against the clicked item's ID; the same numbers are given to items by the menu
    // builder.
    std::int64_t id;
    bool (*command)();
    // A pointer to an App member: relabel sets the icon on that item, found through App(), while
    // only the title goes to the clicked item. Row 27 has none, so only its title changes.
    Item App::*iconTarget; // none: the title alone changes
    Label whenTrue;
    Label whenFalse;
};

// Event_Action searches this table before oneShots and dockEdges, so an ID listed here would
// shadow the same ID in a later table.
const Toggle toggles[] = {
    {3, ModuleAction::HiddenDesktop, &App::MaskDesktopIconsMenu, Labels::showDesktopIcons,
     Labels::hideDesktopIcons},
    {4, ModuleAction::HideMenubarIcons, &App::MaskMenubar, Labels::hideMenubar, Labels::showMenubar},
    {10, ModuleAction::ShowLibraryCMD, &App::ShowLibraryMenu, Labels::hideLibrary, Labels::showLibrary},
    {11, ModuleAction::ShowHiddenFilesCMD, &App::ShowHiddenFilesMenu, Labels::hideHiddenFiles,
     Labels::showHiddenFiles},
    {12, ModuleAction::ShowExtensionFilenameCMD, &App::ShowFilesExtMenu, Labels::hideExtensions,
     Labels::showExtensions},
    {13, ModuleAction::ShowWidgetsCMD, &App::DisplayWidgets, Labels::hideWidgets, Labels::showWidgets},
    {14, ModuleAction::MuteSoundCMD, &App::MuteMenu, Labels::unmute, Labels::mute},
    {15, ModuleAction::MuteMicrophoneCMD, &App::MuteMicroMenu, Labels::microphoneOn, Labels::microphoneOff},
    {18, ModuleAction::DarkModeCMD, &App::DarkModeMenu, Labels::darkModeOff, Labels::darkModeOn},
    {20, ModuleAction::DisableScreenSaverCMD, &App::DisableScreenSaverMenu, Labels::screenSaverOn,
     Labels::screenSaverOff},
    {21, ModuleAction::PreventDisplaySleepCMD, &App::PreventDisplaySleep, Labels::allowSleep,
     Labels::blockSleep},
    {27, ModuleAction::AutohideDockCMD, nullptr, Labels::hideDock, Labels::showDock},
    {28, ModuleAction::HiddenWinApps, &App::MaskedApps, Labels::restoreWindows, Labels::hideWindows},
    {29, ModuleAction::StageManager, &App::ShowStageManager, Labels::stageManagerOff, Labels::stageManagerOn},
};

// One-shot actions: they change nothing in the menu.
struct OneShot {
    std::int64_t id;
    void (*command)();
};

const OneShot oneShots[] = {
    {6, ModuleAction::EmptyClipboard},       {7, ModuleAction::emptyTrashCMD},
    {8, ModuleAction::ClearRecentsItemsCMD}, {9, ModuleAction::ClearHistoryCMD},
    {16, ModuleAction::CreateRAMDiskCMD},    {17, ModuleAction::EjectDiscs},
    {19, ModuleAction::ShowScreenSaverCMD},
};

// The Dock's edges: the chosen one takes the command's answer as its check mark, the other two lose theirs.
struct DockEdge {
    std::int64_t id;
    // Its answer becomes the chosen item's check state through setState.
    std::int64_t (*command)();
    Item App::*item;
};

const DockEdge dockEdges[] = {
    {24, ModuleAction::DockOrientationBottom, &App::sma},
    {25, ModuleAction::DockOrientationLeft, &App::smb},
    {26, ModuleAction::DockOrientationRight, &App::smc},
};

// A linear search for the first row with the ID. The null answer for an absent ID lets
// Event_Action try the next table.
template <typename Row, std::size_t count>
const Row* rowOf(const Row (&rows)[count], std::int64_t id) {
    const auto found =
        std::find_if(std::begin(rows), std::end(rows), [id](const Row& row) { return row.id == id; });
    return found == std::end(rows) ? nullptr : found;
}

void relabel(MyCocoamenuitem& clicked, const Toggle& row) {
    // The command runs first, and its answer picks the label. For ID 14, true gives "Rétablir le
    // son" with speaker_muted, and false gives "Couper le son" with speaker_sound.
    const Label& label = row.command() ? row.whenTrue : row.whenFalse;
    clicked.setText(QString::fromUtf8(label.title));
    if (row.iconTarget != nullptr)
        MenuIcon::set(*(App().*row.iconTarget), label.icon());
}

void moveDockEdge(MyCocoamenuitem& clicked, const DockEdge& row) {
    // Choosing 25 sets smb's state from DockOrientationLeft's answer, then sets sma and smc to 0.
    clicked.setState(static_cast<int>(row.command()));
    for (const DockEdge& other : dockEdges)
        if (other.id != row.id)
            (App().*other.item)->setState(0);
}

// Brastel is launched from the Applications folder, hiding the other applications; when that fails the
// user may go to its web site instead.
void startBrastel() {
    platform::Services& services = platform::services();
    const auto applications = services.files().specialFolder(platform::SpecialFolder::Applications);
    // The exception is not caught in Event_Action, so it leaves the click handler.
    if (!applications)
        throw platform::RuntimeError("The Applications folder has no object");
    // A successful launch ends the action with no dialog.
    if (services.workspace().launchApplication(*applications / "Brastel.app",
                                               platform::WorkspaceLaunchAndHideOthers))
        return;
    platform::Dialog dialog;
    dialog.icon = platform::DialogIcon::Question;
    dialog.message = "Brastel est introuvable dans le dossier Applications !";
    dialog.explanation =
        "Voulez-vous être redirigé vers le site web de l'application pour télécharger Brastel ?";
    dialog.actionCaption = "Oui";
    dialog.cancelShown = true;
    // Any button but the action one, cancel included, ends here without opening anything.
    if (services.messages().showDialog(dialog) != platform::DialogButton::Action)
        return;
    // Reachability is checked only after the user agrees. Without a connection, a message box
    // replaces opening the site.
    if (commands::isNetworkReachable())
        services.workspace().openURL(Settings::HomePageURL());
    else
        services.messages().messageBox(
            "Aucune connexion Internet détectée. Vérifiez votre connexion avant de continuer.");
}

} // namespace

void MyCocoamenuitem::Event_Action() {
    // The fixed IDs 1, 2 and 22 are tried before the tables.
    if (ID == 1) {
        App().exit(0);
    } else if (ID == 2) {
        startBrastel();
    } else if (ID == 22) {
        // exec() blocks until the box is closed.
        AboutBox().exec(); // modal, without a parent window
    } else if (const Toggle* row = rowOf(toggles, ID)) {
        relabel(*this, *row);
    } else if (const OneShot* row = rowOf(oneShots, ID)) {
        row->command();
    } else if (const DockEdge* row = rowOf(dockEdges, ID)) {
        moveDockEdge(*this, *row);
    }
    // 0, 5 (the Dock submenu's parent), 23 and any other number: nothing
}
