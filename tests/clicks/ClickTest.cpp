/*
 * Drives the application's status-item menu for the click tests. AppInspector reaches into the
 * application object for the built menu and status item. CountingServices forwards shell creation
 * while counting it, and ClickTest installs it for the fixture's lifetime. The simulated Mac's
 * state is read through a separate simmac process run on the test's root, with sh and the
 * appearance helpers built on top of it. item and choose find items across the main menu and its
 * submenus, and menuObjects, menuLook and showsIcon take snapshots that tests compare before and
 * after a click.
 */
#include "ClickTest.h"

#include "app/App.h"
#include "app/StatusItem.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <algorithm>
#include <stdexcept>

void AppInspector::buildMenu() {
    App().buildMenu();
}

// The application object keeps ownership; the test only borrows the pointer.
QMenu* AppInspector::menu() {
    return App().m.get();
}

const QSystemTrayIcon* AppInspector::statusItem() {
    return App().s.get();
}

// The count goes up before forwarding, so a creation that throws is still counted.
std::unique_ptr<platform::Shell> CountingServices::newShell() {
    ++shells;
    return ForwardingServices::newShell();
}

namespace {

// The main menu's actions, then the Dock submenu's.
std::vector<QAction*> allActions() {
    // Only one level of nesting is walked, and each submenu's entries follow the action that opens
    // them.
    std::vector<QAction*> actions;
    for (QAction* action : AppInspector::menu()->actions()) {
        actions.push_back(action);
        if (action->menu() != nullptr) {
            for (QAction* entry : action->menu()->actions())
                actions.push_back(entry);
        }
    }
    return actions;
}

} // namespace

// counting_ is declared before countingInstalled_, so it exists before it is installed and
// outlives the installation on teardown.
ClickTest::ClickTest()
    : counting_(services())
    , countingInstalled_(counting_) {}

simtest::Answer ClickTest::simmac(const std::vector<std::string>& arguments) const {
    // The variable points simmac at this fixture's own root, so tests never share a simulated Mac.
    return simtest::runSimmac(
        arguments, simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + layout().root().string()}));
}

void ClickTest::run(const std::vector<std::string>& arguments) const {
    const simtest::Answer answer = simmac(arguments);
    EXPECT_EQ(answer.status, 0) << answer.error;
}

std::string ClickTest::sh(const std::string& line) const {
    const simtest::Answer answer = simmac({"sh", "-c", line});
    // A failed line and a line with empty output both give an empty string.
    return answer.status == 0 ? answer.output : std::string();
}

bool ClickTest::darkNow() const {
    // A missing key makes `defaults read` fail, so sh returns "" and the result is light.
    return sh("defaults read -g AppleInterfaceStyle") == "Dark\n";
}

void ClickTest::setDark(bool dark) const {
    // Light is the key's absence, so it is deleted rather than written.
    sh(dark ? "defaults write -g AppleInterfaceStyle Dark" : "defaults delete -g AppleInterfaceStyle");
}

// Actions that are not MyCocoamenuitem are skipped, and the first match wins if two items share an
// ID.
MyCocoamenuitem& ClickTest::item(std::int64_t id) const {
    for (QAction* action : allActions()) {
        auto* each = qobject_cast<MyCocoamenuitem*>(action);
        if (each != nullptr && each->ID == id)
            return *each;
    }
    throw std::logic_error("no item with ID " + std::to_string(id));
}

void ClickTest::choose(std::int64_t id) const {
    MyCocoamenuitem& chosen = item(id);
    QMenu* menu = AppInspector::menu();
    menu->popup(QPoint(0, 0));
    // item() found the entry somewhere, so if the top level lacks it, a submenu parent holds it.
    if (!menu->actions().contains(&chosen)) { // a Dock submenu entry: its parent opens the submenu
        const QList<QAction*> actions = menu->actions();
        const auto parent = std::find_if(actions.begin(), actions.end(), [&](const QAction* action) {
            return action->menu() != nullptr && action->menu()->actions().contains(&chosen);
        });
        // Activating the parent opens its submenu, so Return reaches the submenu rather than the
        // main menu.
        menu->setActiveAction(*parent);
        menu = (*parent)->menu();
    }
    menu->setActiveAction(&chosen);
    // The press alone: the menu acts on it, and a person's release goes to whatever window is then there.
    QTest::keyPress(menu, Qt::Key_Return);
}

ClickTest::MenuObjects ClickTest::menuObjects() {
    const std::vector<QAction*> actions = allActions();
    return {AppInspector::statusItem(), AppInspector::menu(), {actions.begin(), actions.end()}};
}

std::vector<ClickTest::ItemLook> ClickTest::menuLook() {
    // The cacheKey tells icons apart by identity, not pixels, and state is 1 when checked and 0
    // when not.
    std::vector<ItemLook> look;
    for (const QAction* action : allActions())
        look.push_back({action->text(), action->icon().cacheKey(), action->isChecked() ? 1 : 0});
    return look;
}

namespace {

// Gives a null image when the icon has no available size, and otherwise renders the first size.
QImage shownIcon(const QAction& item) {
    const QIcon icon = item.icon();
    if (icon.availableSizes().isEmpty())
        return {};
    return icon.pixmap(icon.availableSizes().front())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

::testing::AssertionResult ClickTest::showsIcon(const QAction& item, NamedIcons::Accessor icon, bool dark) {
    const NamedIcons::Picture picture = icon();
    if (!picture)
        return ::testing::AssertionFailure() << "the named icon is missing";
    // The copy lets the inversion leave the named icon's own image untouched.
    QImage expected = picture->copy();
    // InvertRgb flips the colour channels and keeps alpha.
    if (dark)
        expected.invertPixels(QImage::InvertRgb);
    if (shownIcon(item) !=
        expected.convertToFormat(QImage::Format_ARGB32_Premultiplied)) // as a pixmap keeps it
        return ::testing::AssertionFailure()
               << "\"" << item.text().toStdString() << "\" shows another picture than the named icon"
               << (dark ? ", inverted" : ", as loaded");
    return ::testing::AssertionSuccess();
}
