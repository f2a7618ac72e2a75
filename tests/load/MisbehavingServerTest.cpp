#include "about/UpdateCheck.h"
#include "simulated/ServicesFixture.h"
#include "support/LoopbackServer.h"
#include "support/ScopedVariable.h"

#include <chrono>
#include <iostream>

// The update check against servers that misbehave: silent, slow to end, huge, or saying what is not so.
// Each check ends within its ten seconds in one message, and nothing the server says opens anything but
// the home page of our own setting.
namespace {

using fakes::LoopbackServer;
using Clock = std::chrono::steady_clock;

struct ServerCase {
    const char* name;
    std::optional<LoopbackServer::Reply> reply; // none: the server accepts and never answers
    const char* shownStart;                     // the one message begins with this
};

void PrintTo(const ServerCase& each, std::ostream* stream) {
    *stream << each.name;
}

const std::string megabytes(8 * 1024 * 1024, '9');
const char* const failed = "Erreur lors de la vérification des mises à jour : ";
const char* const current = "Vous utilisez la dernière version disponible (1.7.0).";

const ServerCase serverCases[] = {
    {"NeverAnswers", std::nullopt, failed},
    {"HugeBody", LoopbackServer::Reply{200, megabytes}, failed},
    {"HugeBodyOfNoDeclaredLength", LoopbackServer::Reply{200, megabytes, false}, failed},
    {"BodyShorterThanDeclared", LoopbackServer::Reply{200, "1.8", false, "Content-Length: 4096\r\n"}, failed},
    {"NotAVersion", LoopbackServer::Reply{200, "<html><body>Maintenance</body></html>"}, current},
    {"BinaryBody", LoopbackServer::Reply{200, std::string("\0\xff\xfe 1.9", 7)}, current},
    {"ErrorPageNamingAVersion", LoopbackServer::Reply{503, "99.0"}, "Une version plus récente (99.0)"},
    {"RedirectToALocalFile", LoopbackServer::Reply::movedTo("file:///etc/passwd", 301), failed},
};

class MisbehavingServer : public simtest::ServicesFixture, public ::testing::WithParamInterface<ServerCase> {
protected:
    MisbehavingServer()
        : server(GetParam().reply) {}

    LoopbackServer server;
    testsupport::ScopedVariable address{"ORVENIL_UPDATE_CHECK_URL",
                                        server.url("/auto-update/orv/version.txt")};
};

TEST_P(MisbehavingServer, EndsInOneMessageAndOpensNothingOfItsOwn) {
    messages.answers.push_back(platform::DialogButton::Action); // "Télécharger", whenever offered
    const Clock::time_point start = Clock::now();
    UpdateCheck::check(1, 7, 0);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);

    ASSERT_EQ(messages.shown.size(), 1u);
    std::cout << took.count() << " ms: " << messages.shown.front().text << std::endl;
    EXPECT_TRUE(messages.shown.front().text.starts_with(GetParam().shownStart))
        << messages.shown.front().text;
    EXPECT_LT(took, std::chrono::seconds(12));
    for (const std::string& opened : state().openedURLs)
        EXPECT_EQ(opened, "https://www.example.com/");
}

INSTANTIATE_TEST_SUITE_P(Load, MisbehavingServer, ::testing::ValuesIn(serverCases), testsupport::caseName);

} // namespace
