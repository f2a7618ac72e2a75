#include "about/LaunchAtLogin.h"
#include "about/UpdateCheck.h"
#include "platform/CurlHttp.h"
#include "simulated/ServicesFixture.h"
#include "support/CaseName.h"
#include "support/LoopbackAuthority.h"
#include "support/LoopbackServer.h"
#include "support/ScopedVariable.h"
#include "support/TlsLoopbackServer.h"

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

// A list that cannot be written (its lock a folder, which no one can take): the same boxes, with ioErr.
TEST_F(LaunchAtLoginOnSimulatedMac, AListThatCannotBeWrittenReportsAnIOError) {
    holdLoginItems({launchOrvenil});
    std::filesystem::remove(layout().lockFile());
    std::filesystem::create_directory(layout().lockFile());
    EXPECT_TRUE(openAndClick(false));
    box.valueChanged(true);
    EXPECT_EQ(state().loginItems, Entries{launchOrvenil});
    std::vector<Message> boxes;
    std::copy_if(messages.shown.begin(), messages.shown.end(), std::back_inserter(boxes),
                 [](const Message& each) { return each.channel == Channel::Box; });
    EXPECT_EQ(boxes, (std::vector<Message>{{Channel::Box, "Error: -36"}, {Channel::Box, "Failed: -36"}}));
    EXPECT_EQ(messages.shown.size(), 4u) << "one log line for each failure";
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

// Only the last reply's body is the published version: a redirect's own page never reaches it.
TEST_F(UpdateCheckOnSimulatedMac, ARedirectsBodyIsNoPartOfTheVersion) {
    server.setReply("/auto-update/orv/version.txt",
                    {301, "<html><body>Moved 1.</body></html>\n", true, "Location: /new/version.txt\r\n"});
    server.setReply("/new/version.txt", {200, "9.9.9"});
    UpdateCheck::check(1, 9, 0);
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(messages.shown,
              (std::vector<Message>{{Channel::Dialog, "Une version plus récente (9.9.9) est disponible."}}));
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

// The update check where the server moves its file, to https and on: the real client, trusting only an
// authority of the test's own, follows what is safe, and whatever it refuses ends in the error box with
// the client's own words.
const std::string path = "/auto-update/orv/version.txt";
const char* const failed = "Erreur lors de la vérification des mises à jour : ";

// What the https server answers.
enum class HttpsAnswer { Version, BackToHttp, ToItself };

struct MoveCase {
    const char* name;
    bool startsOnHttps; // else the plain server sends the request on to the https one
    const char* httpsCertificateFor;
    HttpsAnswer httpsAnswer;
    Message shown;
};

void PrintTo(const MoveCase& each, std::ostream* stream) {
    *stream << each.name;
}

const MoveCase moveCases[] = {
    {"FromHttpToHttps",
     false,
     "IP:127.0.0.1",
     HttpsAnswer::Version,
     {Channel::Dialog, "Une version plus récente (1.10) est disponible."}},
    {"FromHttpsBackToHttp",
     true,
     "IP:127.0.0.1",
     HttpsAnswer::BackToHttp,
     {Channel::Box, failed + std::string("Protocol \"http\" not supported or disabled in libcurl")}},
    {"InALoop",
     true,
     "IP:127.0.0.1",
     HttpsAnswer::ToItself,
     {Channel::Box, failed + std::string("Number of redirects hit maximum amount")}},
    {"ToACertificateForAnotherHost",
     false,
     "DNS:other.example",
     HttpsAnswer::Version,
     {Channel::Box, failed + std::string("SSL: no alternative certificate subject name matches target host "
                                         "name '127.0.0.1'")}},
};

// The simulated Mac's services with a client that trusts the test's authority alone.
class TrustingTheTestAuthority final : public platform::ForwardingServices {
public:
    TrustingTheTestAuthority(platform::Services& inner, const std::filesystem::path& authority)
        : ForwardingServices(inner)
        , http_(authority) {}
    platform::Http& http() override { return http_; }

private:
    platform::CurlHttp http_;
};

class UpdateCheckOfAMovedFile : public simtest::ServicesFixture,
                                public ::testing::WithParamInterface<MoveCase> {
protected:
    fakes::LoopbackAuthority authority;
    fakes::LoopbackServer http{fakes::LoopbackServer::Reply{404, ""}};
    fakes::TlsLoopbackServer https{authority.issue(GetParam().httpsCertificateFor)};
    TrustingTheTestAuthority trusting{services(), authority.certificate()};
    platform::ScopedServices installed{trusting};
};

TEST_P(UpdateCheckOfAMovedFile, FollowsWhatIsSafeAndShowsWhyNot) {
    const MoveCase& c = GetParam();
    http.setReply(path, c.startsOnHttps ? fakes::LoopbackServer::Reply{200, "1.10"}
                                        : fakes::LoopbackServer::Reply::movedTo(https.url(path), 301));
    switch (c.httpsAnswer) {
    case HttpsAnswer::Version:
        https.setReply(path, {200, "1.10"});
        break;
    case HttpsAnswer::BackToHttp:
        https.setReply(path, fakes::LoopbackServer::Reply::movedTo(http.url(path)));
        break;
    case HttpsAnswer::ToItself:
        https.setReply(path, fakes::LoopbackServer::Reply::movedTo(https.url(path)));
        break;
    }
    const testsupport::ScopedVariable address("ORVENIL_UPDATE_CHECK_URL",
                                              c.startsOnHttps ? https.url(path) : http.url(path));

    UpdateCheck::check(1, 9, 0);

    EXPECT_EQ(messages.shown, std::vector<Message>{c.shown});
}

INSTANTIATE_TEST_SUITE_P(UpdateCheck, UpdateCheckOfAMovedFile, ::testing::ValuesIn(moveCases),
                         testsupport::caseName);

} // namespace
