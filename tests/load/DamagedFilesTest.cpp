#include "Attempt.h"
#include "ClickTest.h"
#include "platform/simulated/AtomicFile.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

// A damaged state file or preference file under the running program: the build and the clicks go on,
// the damaged file is left exactly as it is for the user to look at, and a reset mends everything.
namespace {

namespace fs = std::filesystem;
using platform::simulated::Layout;

struct DamagedCase {
    const char* name;
    std::function<fs::path(const Layout&)> file;
};

void PrintTo(const DamagedCase& each, std::ostream* stream) {
    *stream << each.name;
}

const DamagedCase damagedCases[] = {
    {"StateFile", [](const Layout& layout) { return layout.stateFile(); }},
    {"FinderPreferences",
     [](const Layout& layout) { return layout.preferences() / "com.apple.finder.plist"; }},
    {"GlobalPreferences",
     [](const Layout& layout) { return layout.preferences() / ".GlobalPreferences.plist"; }},
};

class DamagedFile : public ClickTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, IsLeftAsItWasWhileTheProgramGoesOn) {
    AppInspector::buildMenu();
    const fs::path file = GetParam().file(layout());
    const std::string damage = std::string("bplist00\xd1\x01\x02", 11) + " cut short";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damage;

    attempt("the build", [] { AppInspector::buildMenu(); });
    std::cout << AppInspector::menu()->actions().size() << " rows built, the status item "
              << (AppInspector::statusItem()->contextMenu() != nullptr ? "with" : "without") << " its menu"
              << std::endl;
    for (const std::int64_t id : {3, 11, 12, 18}) {
        attempt("a click", [&] {
            item(id).Event_Action();
            std::cout << "item " << id << ": " << item(id).text().toStdString() << std::endl;
        });
    }
    for (const fakes::Message& message : messages.shown)
        std::cout << "shown: " << message.text << std::endl;
    EXPECT_EQ(platform::simulated::readWholeFile(layout(), file), damage);

    run({"init"});
    messages.shown.clear();
    AppInspector::buildMenu();
    item(11).Event_Action();
    EXPECT_EQ(item(11).text().toStdString(), "Masquer les fichiers cachés");
    EXPECT_EQ(sh("defaults read com.apple.finder AppleShowAllFiles"), "1\n");
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Load, DamagedFile, ::testing::ValuesIn(damagedCases), testsupport::caseName);

} // namespace
