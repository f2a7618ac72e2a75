#pragma once

#include "MyCocoamenuitem.h"
#include "appcore/AppCore.h"
#include "platform/RuntimeError.h"

#include <QApplication>
#include <cstdint>
#include <memory>
#include <vector>

class QMenu;
class StatusItem;

// The appearances that one build's icons were made in.
struct AppearancesShown {
    bool light = false;
    bool dark = false;

    void note(bool isDark) { (isDark ? dark : light) = true; }
    bool includes(bool isDark) const { return isDark ? dark : light; }
};

// The program's one application object: version data, the status item with its menu and every item, and
// the four application events. Its version data and error guard are AppCore's, which the About window
// below it sees.
class App final : public QApplication, public AppCore {
    Q_OBJECT
public:
    using Item = std::shared_ptr<MyCocoamenuitem>;

    App(int& argc, char** argv);
    ~App() override;

    // The application events. Each runs behind guarded(), so its errors end in Event_UnhandledException.
    // Closing runs once, when the event loop ends (exit(status) asks for that).
    bool Event_UnhandledException(const platform::RuntimeError& error) override;
    void Event_Opening();
    void Event_Closing();
    void Event_AppearanceChanged();

    // True when the process may read the user's privacy database, or on systems older than macOS 10.14.
    bool HasFullDiskAccess();

    // Runs one click's handler, guarded. A click may wait in a box's or a window's event loop, where an
    // appearance change rebuilds the menu: what that rebuild replaces stays alive until every running click
    // has ended, since the handler goes on with its item and the menu may still be delivering the click.
    void clicked(const std::function<void()>& handler);

signals:
    // At the end of every build that runs (one asked for while another runs comes after it), with the
    // appearances its icons were made in: the appearance watch builds once more when they are not the one
    // in force.
    void buildEnded(AppearancesShown shown);

public:
    // The items that a click relabels, as the last build made them.
    Item MaskMenubar;
    Item QuitMenu;
    Item MaskDesktopIconsMenu;
    Item OpenBrastelMenu;
    Item ShowLibraryMenu;
    Item ShowHiddenFilesMenu;
    Item ShowFilesExtMenu;
    Item DarkModeMenu;
    Item DisableScreenSaverMenu;
    Item MuteMenu;
    Item MuteMicroMenu;
    Item sma; // Dock edges: bottom, left, right
    Item smb;
    Item smc;
    Item PreventDisplaySleep;
    Item DisplayWidgets;
    Item MaskedApps;
    Item ShowStageManager;

protected:
    // Makes a new status item and the whole menu from the probes.
    void buildMenu();

    std::shared_ptr<StatusItem> s;
    std::shared_ptr<QMenu> m;

private:
    struct Row;
    static const std::vector<Row>& menuRows();
    void addRow(const Row& row);
    void addSubMenu(MyCocoamenuitem& dockItem);
    void closeCutShortMenu();

    // One build's status item, menu and main-menu items, replaced while a click ran. Declared so that the
    // status item goes first, then the menu it shows, then the items.
    struct Replaced {
        std::vector<Item> items;
        std::shared_ptr<QMenu> m;
        std::shared_ptr<StatusItem> s;
    };
    void keepUntilClicksEnd();
    bool building_ = false;
    AppearancesShown shown_;  // by the build that runs
    bool buildAgain_ = false; // asked for while building_
    int clicksRunning_ = 0;
    std::vector<Replaced> replaced_;

    Item DockMenu;
    Item EmptyClipboardMenu;
    Item EmptyTrashMenu;
    Item CreateRAMDiskMenu;
    Item ScreenSaverMenu;
    Item AboutMenu;
    Item EjectDisksMenu;
    Item ClearRecentsItemsMenu;
    Item ClearHistoryMenu;
    std::vector<std::shared_ptr<QAction>> items; // keeps every Dock submenu's items alive

    friend class AppInspector; // the tests look at what a build made
};

// The running application object.
App& App();
