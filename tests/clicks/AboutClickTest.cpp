#include "ClickTest.h"
#include "about/AboutBox.h"
#include "app/App.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

// About (ID 22) shows the About window modally: the click holds every other window of the program, the
// menu's among them, and ends only when the window's close button has closed it.
namespace {

using AboutClick = ClickTest;

TEST_F(AboutClick, ShowsTheWindowModallyAndEndsOnlyWhenItCloses) {
    changeState([](platform::simulated::State& state) {
        state.loginItems = {{"Launch Orvenil", "/Applications/Orvenil.app"}};
    });
    AppInspector::buildMenu();
    QPointer<class AboutBox> shown;
    bool modal = false;
    bool ticked = false;
    bool clickOver = false;
    bool overBeforeClosing = true;
    QTimer::singleShot(0, &App(), [&] {
        shown = qobject_cast<class AboutBox*>(QApplication::activeModalWidget());
        if (shown.isNull())
            return;
        modal = shown->isVisible() && shown->windowModality() == Qt::ApplicationModal;
        ticked = shown->Cb_LaunchWithSession()->isChecked();
        overBeforeClosing = clickOver;
        shown->windowHandle()->close(); // what the window manager's close button asks
    });

    item(22).trigger(); // as the menu triggers its items
    clickOver = true;
    QCoreApplication::processEvents(); // a window shown without waiting is looked at here

    EXPECT_TRUE(modal) << "no modal About window while the click ran";
    EXPECT_FALSE(overBeforeClosing) << "the click ended before the window was closed";
    EXPECT_TRUE(ticked) << "Orvenil is among the login items";
    EXPECT_TRUE(messages.shown.empty());
    // One that outlived the click would also stand in the way of the next tests.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<class AboutBox*>(window) != nullptr) {
            ADD_FAILURE() << "an About window outlived the click";
            delete window;
        }
    }
}

} // namespace
