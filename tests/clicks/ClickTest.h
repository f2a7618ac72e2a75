#pragma once

#include "ServicesFixture.h"
#include "app/MyCocoamenuitem.h"
#include "appcore/NamedIcons.h"
#include "support/ScopedVariable.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QSystemTrayIcon;

// What a build left in the application object.
class AppInspector {
public:
    static void buildMenu();
    static QMenu* menu();
    static const QSystemTrayIcon* statusItem();
};

// Forwards to the simulated Mac's services, counting the shell-command objects made, so a test can tell
// that a click ran no command line.
class CountingServices final : public platform::ForwardingServices {
public:
    using ForwardingServices::ForwardingServices;

    std::unique_ptr<platform::Shell> newShell() override;

    int shells = 0;
};

// The one application object's menu, built on a fresh simulated Mac whose boxes and dialogs are recorded,
// with a home page of its own.
// The state is read back through simmac, run as a process of its own, never through the program's probes.
class ClickTest : public simtest::ServicesFixture {
public:
    static constexpr const char* homePage = "https://www.brastel.example/telechargement";

protected:
    ClickTest();

    // simmac with these arguments on this test's root.
    simtest::Answer simmac(const std::vector<std::string>& arguments) const;
    // simmac with these arguments, which must succeed.
    void run(const std::vector<std::string>& arguments) const;
    // `simmac sh -c LINE`: its output, empty when the line fails.
    std::string sh(const std::string& line) const;
    // Whether the system holds its dark appearance, as `defaults` reads it.
    bool darkNow() const;
    void setDark(bool dark) const;

    // The item with that ID in the menu or its Dock submenu.
    MyCocoamenuitem& item(std::int64_t id) const;
    // Chooses the item with that ID as a person does: the menu opens (and the Dock submenu, for its
    // entries), the item is highlighted and Return pressed, so Qt's menu delivers the click.
    void choose(std::int64_t id) const;

    // Which objects make up the status item and its menu: a rebuild changes them all.
    struct MenuObjects {
        const QSystemTrayIcon* statusItem;
        const QMenu* menu;
        std::vector<const QAction*> actions;
        bool operator==(const MenuObjects&) const = default;
    };
    static MenuObjects menuObjects();
    // What every item shows: title, icon and check mark.
    struct ItemLook {
        QString title;
        qint64 icon;
        int state;
        bool operator==(const ItemLook&) const = default;
    };
    static std::vector<ItemLook> menuLook();

    // Whether the item shows the named icon as the menu-icon rule makes it: as loaded, or inverted in the
    // dark appearance.
    static ::testing::AssertionResult showsIcon(const QAction& item, NamedIcons::Accessor icon, bool dark);

    int shellsMade() const { return counting_.shells; }

private:
    testsupport::ScopedVariable homePageURL_{"ORVENIL_HOME_PAGE_URL", homePage};
    CountingServices counting_;
    platform::ScopedServices countingInstalled_;
};
