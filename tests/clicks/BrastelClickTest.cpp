/*
 * Runs the Brastel click once for each row of starts, after setting through run whether Brastel is
 * installed and the network reachable. Each row also says what should follow: a launch that hides
 * the other regular applications, the question, the no-network box, or the opened site. The test
 * compares the hidden flags before and after the click, the recorded messages and the opened URLs
 * with what the row expects.
 */
#include "ClickTest.h"
#include "support/CaseName.h"

#include <map>

// Starting Brastel (ID 2): launched from the Applications folder, hiding the other applications; when it
// cannot be, a question leads to its web site, after a reachability test.
namespace {

using platform::DialogButton;

// installed, reachable, answer and hiddenFirst set up the case; launched, asked, noNetworkBox and
// siteOpened are what the click should bring about.
struct Start {
    const char* name;
    bool installed;
    bool reachable;
    DialogButton answer; // to the question, when it is asked
    bool launched;
    bool asked;
    bool noNetworkBox;
    bool siteOpened;
    bool hiddenFirst = false; // Brastel runs, and "Masquer les fenêtres" has hidden it
};

// In MissingYesWithoutNetwork the question is answered Oui, yet with no network the box appears
// and no site is opened.
const Start starts[] = {
    {"Installed", true, true, DialogButton::Action, true, false, false, false},
    {"InstalledRunningHidden", true, true, DialogButton::Action, true, false, false, false, true},
    {"InstalledWithoutNetwork", true, false, DialogButton::Action, true, false, false, false},
    {"MissingYes", false, true, DialogButton::Action, false, true, false, true},
    {"MissingYesWithoutNetwork", false, false, DialogButton::Action, false, true, true, false},
    {"MissingCancel", false, true, DialogButton::Cancel, false, true, false, false},
    {"MissingCancelWithoutNetwork", false, false, DialogButton::Cancel, false, true, false, false},
};

class BrastelClick : public ClickTest, public ::testing::WithParamInterface<Start> {
protected:
    // Every simulated application by name: whether it is hidden.
    std::map<std::string, bool> hiddenFlags() const {
        // The map is keyed by name, and the test compares whole maps, so an application that
        // appears or vanishes also fails the check.
        std::map<std::string, bool> hidden;
        for (const auto& process : state().processes)
            hidden[process.name] = process.hidden;
        return hidden;
    }
};

TEST_P(BrastelClick, OpensShowsAndHidesWhatItShould) {
    const Start& start = GetParam();
    AppInspector::buildMenu();
    run({"set", "brastel", start.installed ? "installed" : "missing"});
    run({"set", "network", start.reachable ? "reachable" : "unreachable"});
    // Launching with ID 2 and then choosing ID 28 leaves Brastel running but hidden, so this click
    // must show it again.
    if (start.hiddenFirst) {
        choose(2);
        choose(28);
        ASSERT_TRUE(hiddenFlags().at("Brastel"));
    }
    // Clearing drops whatever the set-up clicks showed, so only this click's messages are
    // compared.
    messages.shown.clear();
    messages.answers = {start.answer};
    const std::map<std::string, bool> before = hiddenFlags();

    item(2).Event_Action();

    if (start.launched) {
        // Each regular application becomes hidden, Brastel alone stays shown, and the others keep
        // the flag they had before.
        std::map<std::string, bool> expected = before; // every other regular application hidden
        for (const auto& process : state().processes) {
            if (process.activationPolicy == platform::ActivationPolicy::Regular)
                expected[process.name] = true;
        }
        expected["Brastel"] = false;
        EXPECT_EQ(hiddenFlags(), expected);
    } else {
        EXPECT_EQ(hiddenFlags(), before);
    }

    // Filled in the order the messages should appear: the question on the dialog channel, then the
    // box.
    std::vector<fakes::Message> shown;
    if (start.asked) {
        ASSERT_EQ(messages.dialogs.size(), 1u);
        const platform::Dialog& question = messages.dialogs[0];
        EXPECT_EQ(question.icon, platform::DialogIcon::Question);
        EXPECT_EQ(question.message, "Brastel est introuvable dans le dossier Applications !");
        EXPECT_EQ(question.explanation,
                  "Voulez-vous être redirigé vers le site web de l'application pour télécharger Brastel ?");
        EXPECT_EQ(question.actionCaption, "Oui");
        EXPECT_TRUE(question.cancelShown);
        shown.push_back({fakes::Channel::Dialog, question.message});
    }
    if (start.noNetworkBox)
        shown.push_back({fakes::Channel::Box,
                         "Aucune connexion Internet détectée. Vérifiez votre connexion avant de continuer."});
    EXPECT_EQ(messages.shown, shown);

    // Only a missing Brastel, answered Oui with the network reachable, expects the site; every
    // other row expects no URL.
    EXPECT_EQ(state().openedURLs,
              start.siteOpened ? std::vector<std::string>{homePage} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Clicks, BrastelClick, ::testing::ValuesIn(starts), testsupport::caseName);

} // namespace
