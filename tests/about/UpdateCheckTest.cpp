#include "about/UpdateCheck.h"

#include "platform/RuntimeError.h"
#include "support/CaseName.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

namespace {

using fakes::Channel;
using fakes::FakeHttp;
using fakes::Message;
using platform::DialogButton;
using namespace std::chrono_literals;

const std::string probeLine = "ping -c 1 -t 2 example.com > /dev/null 2>&1";
const FakeHttp::Request versionRequest{"https://www.example.com/auto-update/orv/version.txt", 10s};
const Message noConnection{Channel::Box, "Aucune connexion Internet détectée. Vérifiez votre connexion avant "
                                         "de vérifier les mises à jour."};

struct Version {
    std::int64_t major, minor, revision;
};

struct CheckCase {
    const char* name;
    std::int64_t probeStatus;
    std::string body;
    std::string failure; // the HTTP client's error message, when it raises one
    Version running;
    DialogButton answer; // to the newer-version dialog
    std::vector<Message> shown;
    std::vector<std::string> opened;
};

void PrintTo(const CheckCase& each, std::ostream* stream) {
    *stream << each.name;
}

Message upToDate(const std::string& local) {
    return {Channel::Box, "Vous utilisez la dernière version disponible (" + local + ")."};
}

const Message noVersion{Channel::Box, "Impossible de récupérer la version distante. Réessayez plus tard."};
const Message newer{Channel::Dialog, "Une version plus récente (1.10) est disponible."};

const CheckCase checkCases[] = {
    {"Unreachable", 2, "1.8", "", {1, 7, 0}, DialogButton::Action, {noConnection}, {}},
    {"PublishedShorterButEqual", 0, "1.7", "", {1, 7, 0}, DialogButton::Action, {upToDate("1.7.0")}, {}},
    {"PublishedEqualWithLineEnd", 0, "1.7.0\n", "", {1, 7, 0}, DialogButton::Action, {upToDate("1.7.0")}, {}},
    {"PublishedOlder", 0, "1.6.9", "", {1, 7, 0}, DialogButton::Action, {upToDate("1.7.0")}, {}},
    {"EmptyBody", 0, "", "", {1, 7, 0}, DialogButton::Action, {noVersion}, {}},
    {"WhiteSpaceBody", 0, " \r\n\t ", "", {1, 7, 0}, DialogButton::Action, {noVersion}, {}},
    {"NewerDownloaded",
     0,
     "1.10\n",
     "",
     {1, 9, 0},
     DialogButton::Action,
     {newer},
     {"https://www.example.com/"}},
    {"NewerCancelled", 0, " 1.10 ", "", {1, 9, 0}, DialogButton::Cancel, {newer}, {}},
    {"RequestFails",
     0,
     "",
     "Operation timed out after 10000 milliseconds with 0 bytes received",
     {1, 7, 0},
     DialogButton::Action,
     {{Channel::Box, "Erreur lors de la vérification des mises à jour : Operation timed out after 10000 "
                     "milliseconds with 0 bytes received"}},
     {}},
};

class UpdateCheckCase : public ::testing::TestWithParam<CheckCase> {};

TEST_P(UpdateCheckCase, ProbesFetchesAndSaysWhatItFound) {
    const CheckCase& c = GetParam();
    fakes::FakeServices services;
    services.shells.answer(probeLine, c.probeStatus);
    services.httpFake.body = c.body;
    services.httpFake.failure = c.failure;
    services.messagesFake.answers = {c.answer};

    UpdateCheck::check(c.running.major, c.running.minor, c.running.revision);

    EXPECT_EQ(services.shells.lines, std::vector<std::string>{probeLine});
    const bool reachable = c.probeStatus == 0;
    EXPECT_EQ(services.httpFake.requests,
              reachable ? std::vector{versionRequest} : std::vector<FakeHttp::Request>{});
    EXPECT_EQ(services.messagesFake.shown, c.shown);
    EXPECT_EQ(services.workspaceFake.openedURLs, c.opened);
}

INSTANTIATE_TEST_SUITE_P(UpdateCheck, UpdateCheckCase, ::testing::ValuesIn(checkCases),
                         testsupport::caseName);

// What the server sent, as the offer shows it: one line of at most 100 characters, with nothing that breaks
// the line or turns the sentence around; the comparison still reads the text as it came.
struct OfferCase {
    const char* name;
    std::string body;
    std::string shown; // between the parentheses of the offer
};

void PrintTo(const OfferCase& each, std::ostream* stream) {
    *stream << each.name;
}

std::string repeated(const std::string& text, std::size_t times) {
    std::string all;
    for (std::size_t each = 0; each < times; ++each)
        all += text;
    return all;
}

// Every mark that steers the direction of what follows: the embeddings, overrides and isolates, the
// left-to-right, right-to-left and Arabic letter marks.
const std::string directionMarks = "\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069\u200E\u200F\u061C";

const OfferCase offerCases[] = {
    {"PlainVersionAsItIs", "1.10\n", "1.10"},
    {"DirectionOverride", "99.0\u202Etxt.exe", "99.0txt.exe"},
    {"EveryDirectionMark", "99.0" + directionMarks + "b", "99.0b"},
    {"OtherFormatCharacters", "99.0\u200B\u00AD\uFEFF\U000E0001b", "99.0b"},
    {"ThirtyThousandLines", "99.0" + repeated("\nx", 30000), "99.0" + std::string(95, 'x') + "…"},
    {"LineAndParagraphSeparators", "99.0\u2028a\u2029b\u0085c", "99.0abc"},
    {"TabsCarriageReturnsAndEscapes", "99.0\t\r\r\nbeta\x1b[31m\x7f\x01", "99.0beta[31m"},
    {"LongSingleLine", "99." + std::string(500, '9'), "99." + std::string(96, '9') + "…"},
    {"HundredCharactersKeptWhole", "99." + std::string(97, '9'), "99." + std::string(97, '9')},
    {"ElidedByCharactersNotBytes", "99.0 " + repeated("é", 200), "99.0 " + repeated("é", 94) + "…"},
    // Newer only through its last part, which the offer no longer shows.
    {"ComparedWholeShownElided", "1.7" + repeated(".0", 60) + ".1", "1.7" + repeated(".0", 48) + "…"},
    {"LettersAndSymbolsKept", "99.0 «bêta» 日本 עברית", "99.0 «bêta» 日本 עברית"},
    {"MalformedBytesShowAsReplacement", "99.0\xff\xfe", "99.0\uFFFD\uFFFD"},
};

class OfferOfServerText : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferOfServerText, ShowsOneTameLine) {
    fakes::FakeServices services;
    services.httpFake.body = GetParam().body;
    UpdateCheck::check(1, 7, 0);
    EXPECT_EQ(services.messagesFake.shown,
              (std::vector<Message>{
                  {Channel::Dialog, "Une version plus récente (" + GetParam().shown + ") est disponible."}}));
}

INSTANTIATE_TEST_SUITE_P(UpdateCheck, OfferOfServerText, ::testing::ValuesIn(offerCases),
                         testsupport::caseName);

TEST(UpdateCheck, TheNewerVersionDialogStandsOnItsOwnWithANoteIcon) {
    fakes::FakeServices services;
    services.httpFake.body = "1.10";
    UpdateCheck::check(1, 9, 0);
    ASSERT_EQ(services.messagesFake.dialogs.size(), 1u);
    const platform::Dialog& dialog = services.messagesFake.dialogs.front();
    EXPECT_EQ(dialog.icon, platform::DialogIcon::Note);
    EXPECT_EQ(dialog.message, "Une version plus récente (1.10) est disponible.");
    EXPECT_EQ(dialog.explanation, "Vous utilisez actuellement la version 1.9.0.");
    EXPECT_EQ(dialog.actionCaption, "Télécharger");
    EXPECT_TRUE(dialog.cancelShown);
}

TEST(UpdateCheck, FollowsTheSettings) {
    fakes::FakeServices services;
    services.systemFake.environment = {
        {"ORVENIL_CONNECTIVITY_TEST_HOST", "192.0.2.7"},
        {"ORVENIL_UPDATE_CHECK_URL", "http://127.0.0.1:8080/v.txt"},
        {"ORVENIL_HOME_PAGE_URL", "https://maker.example.org"},
    };
    services.httpFake.body = "2";
    UpdateCheck::check(1, 7, 0);
    EXPECT_EQ(services.shells.lines, std::vector<std::string>{"ping -c 1 -t 2 192.0.2.7 > /dev/null 2>&1"});
    EXPECT_EQ(services.httpFake.requests,
              (std::vector<FakeHttp::Request>{{"http://127.0.0.1:8080/v.txt", 10s}}));
    EXPECT_EQ(services.workspaceFake.openedURLs, std::vector<std::string>{"https://maker.example.org/"});
}

// A host that could smuggle words into the probe's command line is never run; the check stops as for
// an unreachable network.
TEST(UpdateCheck, AnInvalidHostCountsAsUnreachable) {
    fakes::FakeServices services;
    services.systemFake.environment["ORVENIL_CONNECTIVITY_TEST_HOST"] = "example.com; rm -rf ~";
    UpdateCheck::check(1, 7, 0);
    EXPECT_EQ(services.shells.objectsCreated, 0u);
    EXPECT_TRUE(services.httpFake.requests.empty());
    EXPECT_EQ(services.messagesFake.shown,
              (std::vector<Message>{
                  {Channel::Log, "ConnectivityTestHost invalide : le réseau est considéré comme injoignable"},
                  noConnection}));
}

// Before the request nothing is caught: the error goes to the application's handler.
TEST(UpdateCheck, AProbeThatCannotRunIsNotCaught) {
    fakes::FakeServices services;
    services.shells.failNextCreation("no shell");
    EXPECT_THROW(UpdateCheck::check(1, 7, 0), platform::RuntimeError);
    EXPECT_TRUE(services.httpFake.requests.empty());
    EXPECT_TRUE(services.messagesFake.shown.empty());
}

} // namespace
