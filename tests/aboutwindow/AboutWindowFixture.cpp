/*
 * Sets up every About window test. The constructor writes a 32×32 SVG icon into a temporary folder
 * once per process, points NamedIcons at that folder, puts the home page into the fake environment
 * and starts in the light appearance. The destructor deletes every AboutBox still among the
 * top-level widgets and returns to light, so no window or dark state leaks into the next test. The
 * static helpers find a control by name, list the live About windows and close a window while
 * flushing its deferred deletion.
 */
#include "AboutWindowFixture.h"

#include "app/Appearance.h"
#include "appcore/NamedIcons.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The folder and the file are function-local statics, so they are made once and reused by every
// test. The folder lives until the program exits, which keeps the icon path valid for each later
// test.
const QString& iconFolder() {
    static QTemporaryDir folder;
    static const bool written = [] {
        QFile icon(folder.filePath(QStringLiteral("Orvenil_x32.svg")));
        return icon.open(QIODevice::WriteOnly) &&
               icon.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">)"
                          R"(<rect width="32" height="32" fill="#ff0000"/></svg>)") > 0;
    }();
    // This check runs on every call, so a failed write is reported in each test that uses the
    // icon, not only in the first one.
    EXPECT_TRUE(written);
    static const QString path = folder.path();
    return path;
}

} // namespace

AboutWindowTest::AboutWindowTest() {
    NamedIcons::setFolder(iconFolder());
    services.systemFake.environment["ORVENIL_HOME_PAGE_URL"] = homePage;
    Appearance::follow(false);
}

AboutWindowTest::~AboutWindowTest() {
    // The window is deleted directly rather than closed, so no deferred deletion is left pending
    // into the next test.
    for (class AboutBox* window : aboutWindows())
        delete window;
    Appearance::follow(false);
}

QWidget* AboutWindowTest::control(const class AboutBox& window, const char* name) {
    // Only direct children of the window are searched, so a control nested inside another widget
    // yields nullptr.
    return window.findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

std::vector<class AboutBox*> AboutWindowTest::aboutWindows() {
    std::vector<class AboutBox*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<class AboutBox*>(widget))
            windows.push_back(window);
    return windows;
}

void AboutWindowTest::closeByUser(class AboutBox& window) {
    window.close();
    // The close queues the window's deletion. Flushing DeferredDelete here means the window is
    // gone when this returns, which QPointer checks rely on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
