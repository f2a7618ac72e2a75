/*
 * Fakes an answer for each system probe line the app runs, plus related files and preferences.
 * answerProbes sets every probe to read as True or False from one table, together with the
 * hidden-apps list, the Library folder's hidden flag and the screensaver idle time. AppTest starts
 * each test on system version 14.0 with all probes True and the dock at the bottom. BoxButtons
 * polls for a modal message box every 10 ms, records its button captions and dismisses it. The
 * imageOf overloads turn an icon into an image that tests can compare.
 */
#include "AppFixture.h"

#include "commands/CommandCases.h"
#include "commands/ModuleAction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <vector>

namespace apptest {

namespace probeLines {
const std::string desktopIcons = "/usr/bin/defaults read com.apple.finder CreateDesktop";
const std::string menuBar =
    R"(osascript -e "tell application \"System Events\" to tell dock preferences to get autohide menu bar")";
const std::string dockEdge =
    R"(osascript -e 'tell application "System Events" to return screen edge of dock preferences')";
const std::string hiddenFiles = "/usr/bin/defaults read com.apple.Finder AppleShowAllFiles";
const std::string extensions = "/usr/bin/defaults read NSGlobalDomain AppleShowAllExtensions";
const std::string sound = "osascript -e 'output muted of (get volume settings)'";
const std::string microphone = "osascript -e 'input volume of (get volume settings)'";
const std::string darkMode = "/usr/bin/defaults read -g AppleInterfaceStyle";
} // namespace probeLines

namespace {

// One line and what it prints for the probe to answer True, or False.
struct Read {
    std::string line;
    std::int64_t statusForTrue;
    std::string outputForTrue;
    std::int64_t statusForFalse;
    std::string outputForFalse;
};

// Built once and shared. A True answer is not always a plain "1": the menu bar reads True from the
// output "false", the microphone reads True from "0", and dark mode reads False from a failing
// read with status 1.
const std::vector<Read>& reads() {
    using namespace probeLines;
    using commandcases::stageManagerRead;
    using commandcases::widgetsRead;
    static const std::vector<Read> table{
        {desktopIcons, 1, "", 0, "0"},
        {menuBar, 0, "false", 0, "true"},
        {hiddenFiles, 1, "", 0, "1"},
        {extensions, 1, "", 0, "1"},
        {stageManagerRead, 0, "1", 0, "0"},
        {widgetsRead("StageManagerHideWidgets"), 1, "", 0, "1"}, // read while Stage Manager is on
        {widgetsRead("StandardHideWidgets"), 1, "", 0, "1"},
        {sound, 0, "true", 0, "false"},
        {microphone, 0, "0", 0, "50"},
        {darkMode, 0, "Dark", 1, ""},
    };
    return table;
}

const std::filesystem::path library = "/Users/tester/Library";

} // namespace

// Each row is answered with its True or False pair, replacing any earlier answer for that line.
void answerProbes(fakes::FakeServices& services, bool answer) {
    for (const Read& read : reads()) {
        if (answer)
            services.shells.answer(read.line, read.statusForTrue, read.outputForTrue);
        else
            services.shells.answer(read.line, read.statusForFalse, read.outputForFalse);
    }
    // hiddenApps is static state, so it is set on every call to keep each test's value independent
    // of the previous test.
    ModuleAction::hiddenApps = answer ? std::vector<std::int64_t>{4242} : std::vector<std::int64_t>{};
    services.filesFake.folders[platform::SpecialFolder::UserLibrary] = library;
    // The Library folder exists in both cases; only its hidden flag follows the answer.
    services.filesFake.items.insert(library);
    if (answer)
        services.filesFake.hidden.insert(library);
    else
        services.filesFake.hidden.erase(library);
    // An idle time of 0 goes with True and 300 goes with False.
    services.preferencesFake.appValues[{"com.apple.screensaver", "idleTime"}] =
        std::int64_t{answer ? 0 : 300};
}

void answerDockEdge(fakes::FakeServices& services, const std::string& edge) {
    services.shells.answer(probeLines::dockEdge, 0, edge);
}

AppTest::AppTest() {
    services.systemFake.version = {14, 0};
    answerProbes(services, true);
    answerDockEdge(services, "bottom");
}

// Sets HOME and makes the TCC database under it exist and be readable.
void AppTest::grantFullDiskAccess() {
    services.systemFake.environment["HOME"] = "/Users/tester";
    const std::filesystem::path database = "/Users/tester/Library/Application Support/com.apple.TCC/TCC.db";
    services.filesFake.items.insert(database);
    services.filesFake.readable.insert(database);
}

BoxButtons::BoxButtons() {
    // The lambda captures this, so the BoxButtons object must outlive its running timer.
    QObject::connect(&poll_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        std::vector<std::string> captions;
        for (const QAbstractButton* button : box->buttons())
            captions.push_back(button->text().toStdString());
        shown.push_back(captions);
        // done(0) closes the box so that a modal message box cannot block the test. The next tick
        // finds the next box, if any.
        box->done(0);
    });
    poll_.start(10);
}

QImage imageOf(const QIcon& icon) {
    const QList<QSize> sizes = icon.availableSizes();
    // Takes the first size the icon reports. An icon with no sizes gives a null image.
    return sizes.isEmpty() ? QImage() : icon.pixmap(sizes.front()).toImage();
}

QImage imageOf(NamedIcons::Accessor icon, bool inverted) {
    const NamedIcons::Picture picture = icon();
    if (!picture)
        return {};
    // The picture is copied before inversion, so the caller's picture is never changed. InvertRgb
    // leaves the alpha channel as it is.
    QImage shown = picture->copy();
    if (inverted)
        shown.invertPixels(QImage::InvertRgb);
    // Goes through QIcon so both overloads produce their image the same way.
    return imageOf(QIcon(QPixmap::fromImage(shown)));
}

} // namespace apptest
