// Start-up and the appearance switch against a real simulated Mac.
#include "AppFixture.h"
#include "app/Appearance.h"
#include "simulated/ServicesFixture.h"
#include "support/CaseName.h"

#include <QPalette>
#include <QtCore/qtestsupport_core.h>
#include <algorithm>
#include <optional>
#include <string>

namespace apptest {
namespace {

using platform::DialogButton;

class SimulatedStart : public simtest::ServicesFixture {
protected:
    class App& app() {
        return app_.get();
    }

    // The program's own process on the simulated Mac.
    platform::simulated::SimulatedProcess ownProcess() {
        const auto processes = state().processes;
        const auto own = std::find_if(processes.begin(), processes.end(), [&](const auto& process) {
            return process.processIdentifier == services().processIdentifier();
        });
        return own == processes.end() ? platform::simulated::SimulatedProcess{} : *own;
    }

private:
    TestApp app_;
};

struct Mac {
    const char* name;
    std::string osVersion;
    bool fullDiskAccess;
    bool databasePresent;
    std::optional<DialogButton> dialogAnswer; // none: no dialog may be shown
};

class StartUp : public SimulatedStart, public ::testing::WithParamInterface<Mac> {};

TEST_P(StartUp, AsksForAccessOnlyWhereItIsMissing) {
    const Mac& mac = GetParam();
    changeState([&](platform::simulated::State& state) {
        state.osVersion = mac.osVersion;
        state.fullDiskAccess = mac.fullDiskAccess;
    });
    if (!mac.databasePresent)
        std::filesystem::remove(layout().tccDatabase());
    if (mac.dialogAnswer)
        messages.answers.push_back(*mac.dialogAnswer);

    app().guarded([this] { app().Event_Opening(); });

    std::vector<fakes::Message> shown;
    if (!mac.databasePresent)
        shown.push_back({fakes::Channel::Log,
                         "⚠️ Impossible de trouver TCC.db à " + layout().tccDatabase().string()});
    if (mac.dialogAnswer)
        shown.push_back({fakes::Channel::Dialog, "Accès complet au disque requis"});
    EXPECT_EQ(messages.shown, shown);
    const std::vector<std::string> pane{
        "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"};
    EXPECT_EQ(state().openedURLs,
              mac.dialogAnswer == DialogButton::Action ? pane : std::vector<std::string>{});
    EXPECT_EQ(ownProcess().activationPolicy, platform::ActivationPolicy::Prohibited); // background
    const bool widgets = mac.osVersion.starts_with("14");
    ASSERT_NE(AppInspector::statusItem(app()), nullptr);
    EXPECT_EQ(AppInspector::statusItem(app())->contextMenu(), AppInspector::menu(app()).get());
    EXPECT_EQ(AppInspector::menu(app())->actions().size(), widgets ? 33 : 32);
}

INSTANTIATE_TEST_SUITE_P(
    FullDiskAccess, StartUp,
    ::testing::Values(Mac{"HighSierraWithoutAccess", "10.13.6", false, true, std::nullopt},
                      Mac{"SonomaWithAccess", "14.5", true, true, std::nullopt},
                      Mac{"SonomaWithoutAccessOpensSettings", "14.5", false, true, DialogButton::Action},
                      Mac{"SonomaWithoutAccessCancelled", "14.5", false, true, DialogButton::Cancel},
                      Mac{"SonomaWithoutDatabase", "14.5", true, false, DialogButton::Action}),
    testsupport::caseName);

// Another tool flips the appearance while the program runs: the watch rebuilds the menu to match.
TEST_F(SimulatedStart, AppearanceSwitchByAnotherToolRebuildsTheMenu) {
    AppearanceWatch watch(layout().root(), layout().preferences());
    app().guarded([this] { app().Event_Opening(); });

    const auto switchTo = [&](const std::string& line, bool dark) {
        SCOPED_TRACE(line);
        const auto before = AppInspector::statusItem(app());
        const simtest::Answer answer = simtest::runSimmac(
            {"sh", "-c", line},
            simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + layout().root().string()}));
        ASSERT_EQ(answer.status, 0) << answer.error;
        ASSERT_TRUE(QTest::qWaitFor([&] { return AppInspector::statusItem(app()) != before; }, 30000));
        EXPECT_EQ(AppInspector::items(app()).size(), dark ? 10u : 15u);
        EXPECT_EQ(app().DarkModeMenu->text(), dark ? QStringLiteral("Désactiver le mode sombre")
                                                   : QStringLiteral("Activer le mode sombre"));
        EXPECT_EQ(imageOf(app().DarkModeMenu->icon()),
                  dark ? imageOf(NamedIcons::dark_mode_On, true) : imageOf(NamedIcons::dark_mode_Off, false));
        EXPECT_EQ(imageOf(app().QuitMenu->icon()), imageOf(NamedIcons::logout_exit, dark));
        EXPECT_EQ(imageOf(app().sma->icon()), imageOf(NamedIcons::Dock_Align_Down, dark));
        EXPECT_EQ(imageOf(app().OpenBrastelMenu->icon()), imageOf(NamedIcons::brastel_16x16, false));
        EXPECT_EQ(imageOf(AppInspector::statusItem(app())->icon()),
                  imageOf(NamedIcons::menubaricon20, false));
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() < 128, dark);
    };
    switchTo("defaults write -g AppleInterfaceStyle Dark", true);
    switchTo("defaults delete -g AppleInterfaceStyle", false);
    EXPECT_TRUE(messages.shown.empty());
}

// The watch follows the Preferences folder wherever it is replaced, and compares the appearance whenever it
// is set up again: the menu shows the appearance the simulated Mac holds after each step. Each case ends with
// two switches, since the first may come before the watch has seen the replacement.
enum class Change { Reset, RemovePreferences, MakePreferences, SwitchToDark, SwitchToLight };

struct Step {
    Change change;
    bool darkAfter;
};

struct Replacement {
    const char* name;
    bool startsDark;
    bool preferencesMissingAtStart; // when the watch is set up
    std::vector<Step> steps;
};

class AppearanceAfterReplacement : public SimulatedStart, public ::testing::WithParamInterface<Replacement> {
protected:
    void simmac(const std::vector<std::string>& arguments) {
        const simtest::Answer answer = simtest::runSimmac(
            arguments, simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + layout().root().string()}));
        ASSERT_EQ(answer.status, 0) << answer.error;
    }

    void make(Change change) {
        switch (change) {
        case Change::Reset:
            simmac({"init"});
            return;
        case Change::RemovePreferences:
            std::filesystem::remove_all(layout().preferences());
            return;
        case Change::MakePreferences:
            std::filesystem::create_directory(layout().preferences());
            return;
        case Change::SwitchToDark:
            simmac({"sh", "-c", "defaults write -g AppleInterfaceStyle Dark"});
            return;
        case Change::SwitchToLight:
            simmac({"sh", "-c", "defaults delete -g AppleInterfaceStyle"});
            return;
        }
    }

    bool menuShows(bool dark) {
        return app().DarkModeMenu->text() == (dark ? QStringLiteral("Désactiver le mode sombre")
                                                   : QStringLiteral("Activer le mode sombre")) &&
               imageOf(app().QuitMenu->icon()) == imageOf(NamedIcons::logout_exit, dark) &&
               (QApplication::palette().color(QPalette::Window).lightness() < 128) == dark;
    }
};

TEST_P(AppearanceAfterReplacement, TheMenuFollowsTheAppearance) {
    const Replacement& replacement = GetParam();
    if (replacement.startsDark)
        simmac({"sh", "-c", "defaults write -g AppleInterfaceStyle Dark"});
    if (replacement.preferencesMissingAtStart)
        std::filesystem::remove_all(layout().preferences());
    AppearanceWatch watch(layout().root(), layout().preferences());
    app().guarded([this] { app().Event_Opening(); });
    ASSERT_TRUE(menuShows(replacement.startsDark));

    int step = 0;
    for (const auto& [change, darkAfter] : replacement.steps) {
        SCOPED_TRACE("step " + std::to_string(++step));
        make(change);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menuShows(darkAfter); }, 30000))
            << "the menu does not show the " << (darkAfter ? "dark" : "light") << " appearance";
    }
}

const Step toDark{Change::SwitchToDark, true};
const Step toLight{Change::SwitchToLight, false};

INSTANTIATE_TEST_SUITE_P(
    Watch, AppearanceAfterReplacement,
    ::testing::Values(
        Replacement{"ResetThenSwitches", false, false, {{Change::Reset, false}, toDark, toLight}},
        Replacement{"TwoResetsThenSwitches",
                    false,
                    false,
                    {{Change::Reset, false}, {Change::Reset, false}, toDark, toLight}},
        Replacement{"StartedDarkThenReset", true, false, {{Change::Reset, false}, toDark, toLight}},
        Replacement{"PreferencesRemovedAndMadeAgainThenSwitches",
                    false,
                    false,
                    {{Change::RemovePreferences, false}, {Change::MakePreferences, false}, toDark, toLight}},
        Replacement{"PreferencesMadeLaterThenSwitches",
                    false,
                    true,
                    {{Change::MakePreferences, false}, toDark, toLight}}),
    testsupport::caseName);

} // namespace
} // namespace apptest
