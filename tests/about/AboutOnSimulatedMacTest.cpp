#include "about/LaunchAtLogin.h"
#include "about/UpdateCheck.h"
#include "simulated/ServicesFixture.h"
#include "support/LoopbackServer.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

namespace {

using fakes::Channel;
using fakes::Message;
using platform::simulated::SharedFileEntry;
using platform::simulated::State;
using Entries = std::vector<SharedFileEntry>;

const SharedFileEntry launchOrvenil{"Launch Orvenil", "/Applications/Orvenil.app"};
const SharedFileEntry safari{"Safari", "/Applications/Safari.app"};
const Message added{Channel::Box, "Orvenil a été ajouté à vos éléments d'ouverture automatique."};
const Message removed{Channel::Box, "Orvenil a été supprimé des éléments d'ouverture automatique."};

class LaunchAtLoginOnSimulatedMac : public simtest::ServicesFixture {
protected:
    // An Orvenil.app of the user's own, outside Applications.
    SharedFileEntry copyOnDesktop() const {
        std::filesystem::create_directories(layout().home() / "Desktop" / "Orvenil.app");
        return {"Orvenil (copie)",
                "/Users/" + platform::simulated::Layout::userName() + "/Desktop/Orvenil.app"};
    }
    void holdLoginItems(const Entries& entries) const {
        changeState([&](State& state) { state.loginItems = entries; });
    }
    // A new About window's box, read from the list; then a press and the box's new value.
    bool openAndClick(bool ticked) {
        box = LaunchAtLogin();
        const bool shown = box.opening();
        box.mouseDown();
        box.mouseUp();
        box.valueChanged(ticked);
        return shown;
    }

    LaunchAtLogin box;
};

TEST_F(LaunchAtLoginOnSimulatedMac, TickingPutsTheProgramFirstAndTheNextOpeningShowsIt) {
    holdLoginItems({safari});
    EXPECT_FALSE(openAndClick(true));
    EXPECT_EQ(state().loginItems, (Entries{launchOrvenil, safari}));
    EXPECT_EQ(messages.shown, std::vector{added});
    EXPECT_TRUE(LaunchAtLogin().opening());
}

TEST_F(LaunchAtLoginOnSimulatedMac, OpeningChangesNothing) {
    holdLoginItems({launchOrvenil, safari});
    const State before = state();
    EXPECT_TRUE(box.opening());
    box.valueChanged(true); // the window ticking its box
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LaunchAtLoginOnSimulatedMac, ItemsThatDoNotResolveAreNeverTouched) {
    const Entries gone{{"Ancien", "/Applications/Gone.app"},
                       {"Orvenil disparu", "/Users/nobody/Orvenil.app"}};
    holdLoginItems(gone);
    EXPECT_FALSE(openAndClick(false));
    EXPECT_EQ(state().loginItems, gone);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LaunchAtLoginOnSimulatedMac, ACopyOutsideApplicationsCountsAndIsRemoved) {
    holdLoginItems({safari, copyOnDesktop()});
    EXPECT_TRUE(openAndClick(false));
    EXPECT_EQ(state().loginItems, Entries{safari});
    EXPECT_EQ(messages.shown, std::vector{removed});
}

TEST_F(LaunchAtLoginOnSimulatedMac, OfTwoMatchingItemsOnlyTheFirstIsRemoved) {
    const SharedFileEntry copy = copyOnDesktop();
    holdLoginItems({copy, launchOrvenil});
    EXPECT_TRUE(openAndClick(false));
    EXPECT_EQ(state().loginItems, Entries{launchOrvenil});
    EXPECT_EQ(messages.shown, std::vector{removed});
    EXPECT_TRUE(LaunchAtLogin().opening());
}

TEST_F(LaunchAtLoginOnSimulatedMac, AKeyboardToggleAfterARemovalDoesNothing) {
    holdLoginItems({launchOrvenil});
    openAndClick(false);
    box.valueChanged(true);
    EXPECT_TRUE(state().loginItems.empty());
    EXPECT_EQ(messages.shown, std::vector{removed});
}

TEST_F(LaunchAtLoginOnSimulatedMac, BothFailuresAreReportedWithTheListsError) {
    holdLoginItems({launchOrvenil});
    changeState([](State& state) { state.loginItemsError = -60; });
    EXPECT_TRUE(openAndClick(false));
    box.valueChanged(true);
    EXPECT_EQ(state().loginItems, Entries{launchOrvenil});
    EXPECT_EQ(messages.shown,
              (std::vector<Message>{{Channel::Box, "Error: -60"}, {Channel::Box, "Failed: -60"}}));
}

// The real HTTP client against a server of the test's own, addressed through the setting.
class UpdateCheckOnSimulatedMac : public simtest::ServicesFixture {
protected:
    explicit UpdateCheckOnSimulatedMac(fakes::LoopbackServer::Reply reply = {200, "1.10\n"})
        : server(reply) {}

    fakes::LoopbackServer server;
    testsupport::ScopedVariable address{"ORVENIL_UPDATE_CHECK_URL",
                                        server.url("/auto-update/orv/version.txt")};
};

TEST_F(UpdateCheckOnSimulatedMac, ANewerVersionOpensTheHomePage) {
    UpdateCheck::check(1, 9, 0);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(messages.shown,
              (std::vector<Message>{{Channel::Dialog, "Une version plus récente (1.10) est disponible."}}));
    EXPECT_EQ(state().openedURLs, std::vector<std::string>{"https://www.example.com/"});
}

TEST_F(UpdateCheckOnSimulatedMac, NoRequestLeavesWhenTheNetworkIsUnreachable) {
    changeState([](State& state) { state.networkReachable = false; });
    UpdateCheck::check(1, 9, 0);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(messages.shown,
              (std::vector<Message>{{Channel::Box, "Aucune connexion Internet détectée. Vérifiez "
                                                   "votre connexion avant de vérifier les mises à "
                                                   "jour."}}));
}

class UpdateCheckWithErrorStatus : public UpdateCheckOnSimulatedMac {
protected:
    UpdateCheckWithErrorStatus()
        : UpdateCheckOnSimulatedMac({500, "1.7"}) {}
};

TEST_F(UpdateCheckWithErrorStatus, TheBodyIsComparedAllTheSame) {
    UpdateCheck::check(1, 7, 0);
    EXPECT_EQ(messages.shown, (std::vector<Message>{
                                  {Channel::Box, "Vous utilisez la dernière version disponible (1.7.0)."}}));
}

} // namespace
