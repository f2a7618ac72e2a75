// The About window as a whole: its properties, its single instance, how it is shown and closed, the link,
// the focus order and the check box as the keyboard and the mouse work it.
#include "AboutWindowFixture.h"
#include "support/CaseName.h"

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Used both as the expected focus chain and as the list of controls whose geometry must survive a
// resize.
const char* const creationOrder[] = {"Canvas1",    "Label1",     "Label_version",
                                     "Label_url",  "Label4",     "Cb_LaunchWithSession",
                                     "Separator1", "Btn_Version"};

TEST_F(AboutWindowTest, OpensWithTheDesignedWindowProperties) {
    class AboutBox& window = AboutBox();

    EXPECT_EQ(window.size(), QSize(285, 325));
    EXPECT_EQ(window.minimumSize(), QSize(64, 64));
    EXPECT_EQ(window.maximumSize(), QSize(32000, 32000));
    EXPECT_TRUE(window.windowTitle().isEmpty());
    // ASSERT rather than EXPECT, because the next line dereferences the handle.
    ASSERT_NE(window.windowHandle(), nullptr) << "the native window is made at opening";
    EXPECT_TRUE(window.windowHandle()->title().isEmpty());
    EXPECT_EQ(window.windowType(), Qt::Window) << "an ordinary window, not a dialog";
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowFullscreenButtonHint));
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowFullScreen));
    EXPECT_FALSE(window.autoFillBackground()) << "the standard window background";
    // A fresh window starts with the user-click flag clear. BuildsAFreshWindowAfterClosing relies
    // on this after setting it on a closed window.
    EXPECT_FALSE(window.launchAtLogin.ClickByUser);
    EXPECT_EQ(window.parentWidget(), nullptr);
}

TEST_F(AboutWindowTest, OpensCentredOnTheScreen) {
    class AboutBox& window = AboutBox();
    // This is the distance between the frame's centre and the screen's available area. Allowing 1
    // covers integer halving of odd sizes, such as a width of 285 whose centre falls at 142.5.
    const QPoint offCentre = window.frameGeometry().center() - window.screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 1);
}

TEST_F(AboutWindowTest, ControlsStartUncheckedAndUnclaimed) {
    class AboutBox& window = AboutBox();
    EXPECT_FALSE(window.Cb_LaunchWithSession()->isChecked());
    EXPECT_FALSE(window.Btn_Version()->isDefault());
    EXPECT_FALSE(window.Btn_Version()->autoDefault()) << "Return does not press it";
    EXPECT_EQ(window.Separator1()->frameShape(), QFrame::HLine);
}

TEST_F(AboutWindowTest, FocusFollowsTheCreationOrder) {
    class AboutBox& window = AboutBox();
    std::vector<QString> chain;
    // nextInFocusChain also visits widgets that take no focus, so the walk lists every child in
    // the order they were created, until it wraps back to the window.
    for (QWidget* next = window.nextInFocusChain(); next != &window; next = next->nextInFocusChain())
        chain.push_back(next->objectName());
    EXPECT_EQ(chain, std::vector<QString>(std::begin(creationOrder), std::end(creationOrder)));

    window.show();
    window.Cb_LaunchWithSession()->setFocus();
    // Tab from the check box must skip Separator1, which comes between them in the chain but takes
    // no focus.
    QTest::keyClick(window.Cb_LaunchWithSession(), Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), window.Btn_Version());
}

TEST_F(AboutWindowTest, HandsOutTheOpenWindowAgain) {
    class AboutBox& first = AboutBox();
    first.show();
    // AboutBox() hands back the window that is already open instead of building a second one.
    EXPECT_EQ(&AboutBox(), &first);
    EXPECT_EQ(aboutWindows().size(), 1u);
}

TEST_F(AboutWindowTest, BuildsAFreshWindowAfterClosing) {
    class AboutBox& first = AboutBox();
    QPointer<class AboutBox> closed = &first;
    first.show();
    // Set before closing so the next line can show that a rebuilt window does not inherit it.
    first.launchAtLogin.ClickByUser = true;
    closeByUser(first);
    // closeByUser flushed the deferred deletion, so the QPointer has been cleared by now.
    EXPECT_TRUE(closed.isNull()) << "closing releases the window";

    class AboutBox& second = AboutBox();
    EXPECT_FALSE(second.launchAtLogin.ClickByUser);
    EXPECT_EQ(control(second, "Label_version")->property("text").toString(), QStringLiteral("Version 1.7"));
    EXPECT_EQ(aboutWindows().size(), 1u);
}

// Shown as the menu shows it, the window holds every other window of the program until its close button
// closes it; Escape, which would close a dialog, leaves it open.
TEST_F(AboutWindowTest, IsModalUntilItsCloseButtonClosesIt) {
    // A QPointer, because the window deletes itself once it is closed during exec.
    QPointer<class AboutBox> window = &AboutBox();
    bool modal = false;
    bool openAfterEscape = false;
    bool closed = false;
    // The lambda runs inside exec's own event loop, while the window is modal. With the window as
    // the timer's context, the lambda is dropped if the window is already gone.
    QTimer::singleShot(0, window, [&] {
        modal =
            QApplication::activeModalWidget() == window && window->windowModality() == Qt::ApplicationModal;
        window->Cb_LaunchWithSession()->setFocus(); // the key goes up from the control that has the focus
        QTest::keyClick(window->Cb_LaunchWithSession(), Qt::Key_Escape);
        // Lets the Escape key event be handled before visibility is read.
        QCoreApplication::processEvents();
        openAfterEscape = window->isVisible();
        window->windowHandle()->close(); // what the window manager's close button asks
        closed = true;
    });

    // Blocks until the window closes. If the window had ended the loop before the lambda closed
    // it, closed would still be false.
    window->exec();

    EXPECT_TRUE(closed) << "the window let go before it was closed";
    EXPECT_TRUE(modal);
    EXPECT_TRUE(openAfterEscape);
    // After exec returns, the pending deletion is flushed so that the QPointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "closing releases the window";
}

TEST_F(AboutWindowTest, PressOnTheLinkOpensTheHomePageAsItIs) {
    class AboutBox& window = AboutBox();
    window.show();
    QWidget* link = control(window, "Label_url");

    // The URL must be opened during the press, before any release. A second press opens it again,
    // so repeated presses are not merged.
    QTest::mousePress(link, Qt::LeftButton);
    EXPECT_EQ(services.workspaceFake.openedURLs, std::vector<std::string>{homePage}) << "on the press itself";
    QTest::mouseRelease(link, Qt::LeftButton);
    QTest::mousePress(link, Qt::LeftButton);
    EXPECT_EQ(services.workspaceFake.openedURLs, (std::vector<std::string>{homePage, homePage}));
    // No shell line was run, and no message appeared, on either press.
    EXPECT_TRUE(services.shells.lines.empty()) << "no reachability probe";
    EXPECT_TRUE(services.messagesFake.shown.empty());
}

TEST_F(AboutWindowTest, PointingHandOverTheLinkOnly) {
    class AboutBox& window = AboutBox();
    window.show();
    QWidget* link = control(window, "Label_url");

    // A synthetic enter and leave are sent so that the cursor change does not depend on the real
    // pointer position.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);
}

// asked is the size passed to resize; got is the size the window must end with after its limits
// are applied.
struct Resize {
    const char* name;
    QSize asked;
    QSize got;
};

void PrintTo(const Resize& resize, std::ostream* out) {
    *out << resize.name;
}

class WindowResize : public AboutWindowTest, public ::testing::WithParamInterface<Resize> {};

// Every control must keep its geometry at every size, including sizes that clip the controls.
TEST_P(WindowResize, LeavesEveryControlInPlace) {
    class AboutBox& window = AboutBox();
    window.show();
    std::vector<QRect> before;
    for (const char* name : creationOrder)
        before.push_back(control(window, name)->geometry());

    window.resize(GetParam().asked);
    // Lets the resize and layout events be delivered before sizes are read.
    QCoreApplication::processEvents();

    EXPECT_EQ(window.size(), GetParam().got);
    for (std::size_t index = 0; index < before.size(); ++index)
        EXPECT_EQ(control(window, creationOrder[index])->geometry(), before[index]) << creationOrder[index];
}

// BelowTheMinimum asks for 20×10 and is clamped to the 64×64 minimum. Larger, at 900×700, stays
// well below the 32000 maximum.
INSTANTIATE_TEST_SUITE_P(AboutWindow, WindowResize,
                         ::testing::Values(Resize{"Smallest", {64, 64}, {64, 64}},
                                           Resize{"BelowTheMinimum", {20, 10}, {64, 64}},
                                           Resize{"NarrowerThanTheControls", {120, 400}, {120, 400}},
                                           Resize{"Larger", {900, 700}, {900, 700}}),
                         testsupport::caseName);

// The check box opens as the login items are, and only a press on it makes a change of it the user's: a
// tick with the keyboard's Space changes no login item.
struct SpaceCase {
    const char* name;
    std::vector<std::filesystem::path> loginItems;
    // When set, the press happens after the opening state is checked and before Space, so the
    // Space result builds on what the press did.
    bool pressedFirst; // a press on the box before Space, which changes the list and says so
    bool openTicked;
    std::vector<std::filesystem::path> afterSpace;
    // How many messages the whole case shows; only the press may show any.
    std::size_t messages;
};

void PrintTo(const SpaceCase& each, std::ostream* out) {
    *out << each.name;
}

const std::filesystem::path program = "/Applications/Orvenil.app";
const std::filesystem::path safari = "/Applications/Safari.app";

// AfterAPressTookItOut opens ticked because program is listed. The press unticks the box, leaves
// {safari} and shows one message. Space then ticks the box again but the list stays {safari}.
const SpaceCase spaceCases[] = {
    {"AmongTheLoginItems", {safari, program}, false, true, {safari, program}, 0},
    {"NotAmongTheLoginItems", {safari}, false, false, {safari}, 0},
    {"AfterAPressTookItOut", {program, safari}, true, true, {safari}, 1},
};

class CheckBoxFromTheKeyboard : public AboutWindowTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(CheckBoxFromTheKeyboard, OpensAsTheLoginItemsAreAndSpaceChangesNone) {
    const SpaceCase& c = GetParam();
    // The Applications folder is the directory that holds program, so the window can match program
    // among the login items.
    services.filesFake.folders[platform::SpecialFolder::Applications] = "/Applications";
    // A reference into services, so the check after Space sees whatever the window wrote to the
    // list.
    fakes::FakeFileList& loginItems = services.fileLists[platform::SharedFileListKind::LoginItems];
    loginItems.files = c.loginItems;
    class AboutBox& window = AboutBox();
    window.show();
    QCheckBox& box = *window.Cb_LaunchWithSession();
    EXPECT_EQ(box.isChecked(), c.openTicked);
    if (c.pressedFirst)
        QTest::mouseClick(&box, Qt::LeftButton);

    // Read after any press, so the Space check compares with the state the press left.
    const bool before = box.isChecked();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);

    EXPECT_NE(box.isChecked(), before) << "Space ticks or unticks the box";
    EXPECT_EQ(loginItems.files, c.afterSpace);
    // No insertion was attempted at all, not only none that stuck.
    EXPECT_TRUE(loginItems.insertedNames.empty());
    EXPECT_EQ(services.messagesFake.shown.size(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(AboutWindow, CheckBoxFromTheKeyboard, ::testing::ValuesIn(spaceCases),
                         testsupport::caseName);

} // namespace
