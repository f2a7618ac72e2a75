// The named-icon cache and the menu-icon rule.
#include "AppFixture.h"
#include "TinyIcons.h"
#include "app/MenuIcon.h"
#include "platform/RuntimeError.h"
#include "support/CaseName.h"

#include <QAction>
#include <QFile>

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

} // namespace
} // namespace apptest
