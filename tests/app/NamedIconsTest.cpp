// The named-icon cache and the menu-icon rule.
#include "AppFixture.h"
#include "TinyIcons.h"
#include "app/MenuIcon.h"
#include "platform/RuntimeError.h"
#include "support/CaseName.h"

#include <QAction>
#include <QFile>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace apptest {
namespace {

TEST_F(AppTest, NamedIconIsReadOnceAndKept) {
    const NamedIcons::Picture first = NamedIcons::Orvenil_x32();
    const int lookups = NamedIcons::lookups();
    const NamedIcons::Picture second = NamedIcons::Orvenil_x32();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(NamedIcons::lookups(), lookups);
}

TEST_F(AppTest, MissingImageIsLookedUpAgainEachTime) {
    const QString file = TinyIcons::fileOf("Caffeine_On");
    const QString aside = file + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(file, aside));
    const int lookups = NamedIcons::lookups();
    EXPECT_EQ(NamedIcons::Caffeine_On(), nullptr);
    EXPECT_EQ(NamedIcons::Caffeine_On(), nullptr);
    EXPECT_EQ(NamedIcons::lookups(), lookups + 2);
    EXPECT_NE(NamedIcons::Caffeine_Off(), nullptr); // the others load as usual

    ASSERT_TRUE(QFile::rename(aside, file));
    EXPECT_NE(NamedIcons::Caffeine_On(), nullptr);
}

// The menu-icon rule for each appearance, with a picture and without one.
struct Rule {
    const char* name;
    bool dark;
    bool missing;
};

class MenuIconRule : public AppTest, public ::testing::WithParamInterface<Rule> {};

TEST_P(MenuIconRule, InvertsInTheDarkAndNeedsAPictureThere) {
    services.systemFake.dark = GetParam().dark;
    const NamedIcons::Picture picture = GetParam().missing ? nullptr : NamedIcons::clipboard();
    QAction item;
    if (GetParam().missing && GetParam().dark) {
        EXPECT_THROW(MenuIcon::set(item, picture), platform::RuntimeError);
        return;
    }
    const QImage asLoaded = picture ? picture->copy() : QImage();
    MenuIcon::set(item, picture);
    EXPECT_EQ(imageOf(item.icon()), picture ? imageOf(NamedIcons::clipboard, GetParam().dark) : QImage());
    if (picture) {
        EXPECT_EQ(*picture, asLoaded); // the cached picture stays as loaded
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, MenuIconRule,
                         ::testing::Values(Rule{"Light", false, false}, Rule{"Dark", true, false},
                                           Rule{"LightMissing", false, true},
                                           Rule{"DarkMissing", true, true}),
                         testsupport::caseName);

// Under the dark appearance a named icon that cannot be loaded makes the menu-icon rule raise its error: the
// build (its menu closed off with Quitter), or the click, ends where the icon is needed, and the error goes
// to Event_UnhandledException, which shows nothing. In the light appearance the item goes without a picture
// and the rest is done.
struct Unloadable {
    const char* name;
    bool dark;
    const char* icon;    // the one missing: set by the build at position 14, or by a click of ShowLibraryMenu
    bool byClick;        // missing from the click on, after a whole build
    const char* outcome; // as the case prints it
};

class UnloadableIcon : public AppTest, public ::testing::WithParamInterface<Unloadable> {
protected:
    // What the build or the click left, on one line.
    std::string outcome() {
        const auto status = AppInspector::statusItem(app());
        const App::Item& library = item("ShowLibraryMenu");
        std::ostringstream line;
        line << "menu " << (status->contextMenu() == nullptr ? "not attached" : "attached") << ", "
             << AppInspector::menu(app())->actions().size() << " entries, library item \""
             << (library ? library->text().toStdString() : "") << "\" "
             << (library && !library->icon().isNull() ? "with" : "without") << " a picture, "
             << services.messagesFake.shown.size() << " messages";
        return line.str();
    }
};

// A picture once loaded stays for the life of the process, so each case runs in a process of its own, with
// its own icon folder: the threadsafe death-test style starts this program afresh for it, and the case prints
// what it saw.
TEST_P(UnloadableIcon, EndsTheBuildOrTheClickInTheDarkOnly) {
    const Unloadable& unloadable = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            grantFullDiskAccess();
            services.systemFake.dark = unloadable.dark;
            if (unloadable.byClick)
                app().guarded([this] { app().Event_Opening(); });
            const QString file = TinyIcons::fileOf(unloadable.icon);
            if (!QFile::rename(file, file + QStringLiteral(".aside")))
                std::cerr << "cannot move " << file.toStdString() << " aside" << std::endl;
            if (unloadable.byClick)
                item("ShowLibraryMenu")->trigger();
            else
                app().guarded([this] { app().Event_Opening(); });
            std::cerr << outcome() << std::endl;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), unloadable.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    MenuIconRule, UnloadableIcon,
    ::testing::Values(Unloadable{"BuildDark", true, "HideHiddenFiles", false,
                                 "menu attached, 15 entries, library item \"Afficher mon dossier "
                                 "Bibliothèque\" with a picture, 0 messages"},
                      Unloadable{"BuildLight", false, "HideHiddenFiles", false,
                                 "menu attached, 33 entries, library item \"Afficher mon dossier "
                                 "Bibliothèque\" with a picture, 0 messages"},
                      Unloadable{"ClickDark", true, "Library_nohidden", true,
                                 "menu attached, 33 entries, library item \"Masquer mon dossier "
                                 "Bibliothèque\" with a picture, 0 messages"},
                      Unloadable{"ClickLight", false, "Library_nohidden", true,
                                 "menu attached, 33 entries, library item \"Masquer mon dossier "
                                 "Bibliothèque\" without a picture, 0 messages"}),
    testsupport::caseName);

} // namespace
} // namespace apptest
