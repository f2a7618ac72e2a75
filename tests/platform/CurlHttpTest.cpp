#include "platform/CurlHttp.h"

#include "platform/RuntimeError.h"
#include "support/CaseName.h"
#include "support/LoopbackAuthority.h"
#include "support/LoopbackServer.h"
#include "support/TlsLoopbackServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using fakes::LoopbackAuthority;
using fakes::LoopbackServer;
using fakes::TlsLoopbackServer;
using Reply = LoopbackServer::Reply;
using namespace std::chrono_literals;

// What get() gave: the body, or the message of the error it raised.
struct Outcome {
    std::string body;
    std::string error;
};

// Only RuntimeError is caught, so any other exception from get() fails the test. A success gives
// an empty error and a failure gives an empty body, which lets every case compare both fields.
Outcome fetch(const std::string& url, std::chrono::seconds timeout = 10s,
              const std::filesystem::path& authorities = {}) {
    try {
        return {platform::CurlHttp(authorities).get(url, timeout), ""};
    } catch (const platform::RuntimeError& error) {
        return {"", error.what()};
    }
}

// One authority for the whole run: the client of each test trusts it alone.
LoopbackAuthority& authority() {
    // A function-local static is made on first use and then shared by every later test. All
    // certificates issued through authority() in one run therefore chain to the same one.
    static LoopbackAuthority made;
    return made;
}

Outcome fetchTrustingTheTestAuthority(const std::string& url) {
    return fetch(url, 10s, authority().certificate());
}

struct HttpCase {
    const char* name;
    LoopbackServer::Reply reply;
    std::string body;       // expected when `errorStart` is empty
    const char* errorStart; // the error's message begins with this
};

void PrintTo(const HttpCase& each, std::ostream* stream) {
    *stream << each.name;
}

// Exactly bodyLimit characters, and one more. The first must come through whole. The second must
// fail both when the server declares the length and in the case that passes false as the reply's
// third field.
const std::string atLimit(platform::CurlHttp::bodyLimit, '9');
const std::string overLimit(platform::CurlHttp::bodyLimit + 1, '9');

// An error status (404) and a 302 with nowhere to go still yield their bodies rather than errors.
// An empty errorStart matches any message through starts_with, so the success cases rest on the
// body comparison.
const HttpCase httpCases[] = {
    {"Body", {200, "1.8\n"}, "1.8\n", ""},
    {"ErrorStatusStillGivesItsBody", {404, "1.9"}, "1.9", ""},
    {"RedirectWithNowhereToGo", {302, "moved"}, "moved", ""},
    {"BodyAtTheLimit", {200, atLimit}, atLimit, ""},
    {"DeclaredBodyOverTheLimit", {200, overLimit}, "", "Maximum file size exceeded"},
    {"UndeclaredBodyOverTheLimit", {200, overLimit, false}, "", "Maximum file size exceeded"},
};

class CurlHttpAnswer : public ::testing::TestWithParam<HttpCase> {};

TEST_P(CurlHttpAnswer, GivesTheBodyOrTheClientsMessage) {
    const HttpCase& expected = GetParam();
    LoopbackServer server(expected.reply);
    const Outcome outcome = fetch(server.url("/version.txt"));
    EXPECT_EQ(outcome.body, expected.body);
    EXPECT_TRUE(outcome.error.starts_with(expected.errorStart)) << outcome.error;
    // Every case reaches the server exactly once, the over-limit ones included: the size check
    // fails while the answer is being read, after the request.
    EXPECT_EQ(server.requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(CurlHttp, CurlHttpAnswer, ::testing::ValuesIn(httpCases), testsupport::caseName);

TEST(CurlHttp, SendsAPlainGetWithNoHeadersOfOurOwn) {
    LoopbackServer server(LoopbackServer::Reply{200, "1.7"});
    fetch(server.url("/auto-update/orv/version.txt"));
    const std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
    // The whole recorded request is the request line, Host and Accept. Any further header the
    // client added would make the vector differ.
    EXPECT_EQ(server.requests(), std::vector<std::string>{"GET /auto-update/orv/version.txt HTTP/1.1\r\n"
                                                          "Host: 127.0.0.1:" +
                                                          port + "\r\nAccept: */*"});
}

TEST(CurlHttp, AServerThatNeverAnswersEndsInTheTimeOut) {
    // A server made with std::nullopt never replies, so only the one-second time-out passed here
    // ends the get.
    LoopbackServer server(std::nullopt);
    EXPECT_TRUE(fetch(server.url("/version.txt"), 1s).error.starts_with("Operation timed out after"));
}

// On a port bound but never listened on, held meanwhile: a port merely closed again could be taken by
// another program before the request.
TEST(CurlHttp, ARefusedConnectionGivesTheClientsMessage) {
    const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Port 0 in the bind above lets the kernel choose a free port; getsockname reads back which
    // one, in network order, hence ntohs.
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/version.txt";
    EXPECT_TRUE(fetch(url).error.starts_with("Failed to connect to 127.0.0.1 port"));
    ::close(held);
}

// The address is a setting: whatever it names, nothing but http and https is fetched.
TEST(CurlHttp, RefusesProtocolsOtherThanHttpAndHttps) {
    // Each of these schemes must end in an error with no body. /etc/passwd exists on Linux, so the
    // empty body shows that the file was not read.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/version.txt", "gopher://127.0.0.1/"}) {
        const Outcome outcome = fetch(url);
        EXPECT_EQ(outcome.body, "") << url;
        EXPECT_NE(outcome.error, "") << url;
    }
}

TEST(CurlHttp, RefusesACertificateSignedByItself) {
    TlsLoopbackServer server(authority().selfSigned("IP:127.0.0.1"));
    server.setReply("/version.txt", {200, "1.8"});
    const Outcome outcome = fetch(server.url("/version.txt"));
    EXPECT_EQ(outcome.body, "");
    EXPECT_TRUE(outcome.error.starts_with("SSL certificate problem: self-signed certificate"))
        << outcome.error;
}

// Which certificates the client takes: only one signed by an authority it trusts, for the address asked.
struct CertificateCase {
    const char* name;
    const char* subjectAltName; // what the server's certificate is for
    bool byTheTrustedAuthority; // else by another authority
    const char* errorStart;     // none: the body comes through
};

void PrintTo(const CertificateCase& each, std::ostream* stream) {
    *stream << each.name;
}

const CertificateCase certificateCases[] = {
    {"ForThisAddress", "IP:127.0.0.1", true, ""},
    {"ForAnotherHostName", "DNS:other.example", true,
     "SSL: no alternative certificate subject name matches target host name '127.0.0.1'"},
    {"ForAnotherAddress", "IP:127.0.0.2", true,
     "SSL: no alternative certificate subject name matches target host name '127.0.0.1'"},
    {"ByAnotherAuthority", "IP:127.0.0.1", false, "SSL certificate problem: unable to get local issuer"},
};

class CurlHttpCertificate : public ::testing::TestWithParam<CertificateCase> {};

TEST_P(CurlHttpCertificate, IsTakenOnlyFromATrustedAuthorityForTheAddressAsked) {
    const CertificateCase& c = GetParam();
    LoopbackAuthority another;
    // Both branches are LoopbackAuthority lvalues, so the conditional refers to one of them
    // without a copy. `another` is made fresh for each case and is never trusted.
    TlsLoopbackServer server((c.byTheTrustedAuthority ? authority() : another).issue(c.subjectAltName));
    server.setReply("/version.txt", {200, "1.8"});
    const Outcome outcome = fetchTrustingTheTestAuthority(server.url("/version.txt"));
    EXPECT_TRUE(outcome.error.starts_with(c.errorStart)) << outcome.error;
    EXPECT_EQ(outcome.body, c.errorStart[0] == '\0' ? "1.8" : "");
    // A certificate failure ends the exchange in the TLS handshake, before any HTTP request, so
    // the server records none whenever errorStart is set.
    EXPECT_EQ(server.requests().size(), c.errorStart[0] == '\0' ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(CurlHttp, CurlHttpCertificate, ::testing::ValuesIn(certificateCases),
                         testsupport::caseName);

// Redirects, followed as the platform's client follows them: at most five, to http or https only, never
// from https back down to http, and every https hop's certificate checked as the first one's.
enum class On { Http, Https };

// A reply of one of the two servers; "{http}" and "{https}" in a Location stand for their addresses.
struct Served {
    On on;
    std::string path;
    Reply reply;
};

Served moved(On on, const std::string& path, const std::string& location, int status = 302) {
    // The location text, placeholders included, lands in the reply's headers, which the redirect
    // test rewrites once both servers' addresses are known.
    return {on, path, Reply::movedTo(location, status)};
}

Served version(On on, const std::string& path) {
    return {on, path, {200, "1.8"}};
}

struct RedirectCase {
    const char* name;
    On start; // the first address is /v.txt there
    std::vector<Served> served;
    const char* errorStart; // none: the body "1.8" comes through
    std::size_t httpRequests;
    std::size_t httpsRequests;
    // Only ToHttpsWithAnotherHostsCertificate overrides this, to check that a redirect's https hop
    // is verified like a first request.
    const char* httpsCertificateFor = "IP:127.0.0.1";
};

void PrintTo(const RedirectCase& each, std::ostream* stream) {
    *stream << each.name;
}

// A chain of `count` redirects on the plain server, /v.txt → /1 → … → /count, which holds the version.
std::vector<Served> chain(int count) {
    // For example, chain(2) gives /v.txt → /1, /1 → /2, and the version at /2: three replies and
    // three plain requests.
    std::vector<Served> served;
    for (int hop = 0; hop < count; ++hop)
        served.push_back(
            moved(On::Http, hop == 0 ? "/v.txt" : "/" + std::to_string(hop), "/" + std::to_string(hop + 1)));
    served.push_back(version(On::Http, "/" + std::to_string(count)));
    return served;
}

const char* const tooMany = "Number of redirects hit maximum amount";
const char* const httpRefused = "Protocol \"http\" not supported or disabled in libcurl";

// Request counts include the reply whose redirect is refused. For SixRedirects, /v.txt and /1 to
// /5 are requested and the redirect from /5 is not followed. A Loop stops at the same six
// requests. HttpsDownToHttp counts one https request and no http request. A certificate refused on
// the https hop leaves the https server with no request.
const RedirectCase redirectCases[] = {
    {"HttpToANewPath",
     On::Http,
     {moved(On::Http, "/v.txt", "/new/v.txt", 301), version(On::Http, "/new/v.txt")},
     "",
     2,
     0},
    {"HttpToHttps",
     On::Http,
     {moved(On::Http, "/v.txt", "{https}/v.txt", 301), version(On::Https, "/v.txt")},
     "",
     1,
     1},
    {"HttpsToHttps",
     On::Https,
     {moved(On::Https, "/v.txt", "{https}/new/v.txt", 307), version(On::Https, "/new/v.txt")},
     "",
     0,
     2},
    {"HttpsDownToHttp",
     On::Https,
     {moved(On::Https, "/v.txt", "{http}/v.txt"), version(On::Http, "/v.txt")},
     httpRefused,
     0,
     1},
    {"BackDownToHttpAfterHttps",
     On::Http,
     {moved(On::Http, "/v.txt", "{https}/v.txt"), moved(On::Https, "/v.txt", "{http}/back.txt", 308),
      version(On::Http, "/back.txt")},
     httpRefused,
     1,
     1},
    {"FiveRedirects", On::Http, chain(5), "", 6, 0},
    {"SixRedirects", On::Http, chain(6), tooMany, 6, 0},
    {"Loop", On::Http, {moved(On::Http, "/v.txt", "/v.txt")}, tooMany, 6, 0},
    {"ToFtp",
     On::Http,
     {moved(On::Http, "/v.txt", "ftp://127.0.0.1/v.txt")},
     "Protocol \"ftp\" not supported or disabled in libcurl",
     1,
     0},
    {"ToAFile",
     On::Http,
     {moved(On::Http, "/v.txt", "file:///etc/hostname")},
     "Protocol \"file\" not supported or disabled in libcurl",
     1,
     0},
    {"ToHttpsWithAnotherHostsCertificate",
     On::Http,
     {moved(On::Http, "/v.txt", "{https}/v.txt"), version(On::Https, "/v.txt")},
     "SSL: no alternative certificate subject name matches target host name '127.0.0.1'",
     1,
     0,
     "DNS:other.example"},
};

class CurlHttpRedirect : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(CurlHttpRedirect, IsFollowedOnlyWhereItIsSafe) {
    const RedirectCase& c = GetParam();
    // The reply given at construction, 404, answers any plain-server path that a case does not
    // set.
    LoopbackServer http(Reply{404, "not here"});
    TlsLoopbackServer https(authority().issue(c.httpsCertificateFor));
    // Each placeholder becomes its server's base URL; for example, "{https}/v.txt" turns into
    // https.url("") followed by /v.txt. This can only run after both servers exist and have ports.
    const auto address = [&](const std::string& text) {
        return std::regex_replace(std::regex_replace(text, std::regex("\\{http\\}"), http.url("")),
                                  std::regex("\\{https\\}"), https.url(""));
    };
    for (const Served& each : c.served) {
        Reply reply = each.reply;
        reply.headers = address(reply.headers);
        if (each.on == On::Http)
            http.setReply(each.path, reply);
        else
            https.setReply(each.path, reply);
    }

    const Outcome outcome =
        fetchTrustingTheTestAuthority((c.start == On::Http ? http.url("/v.txt") : https.url("/v.txt")));

    EXPECT_TRUE(outcome.error.starts_with(c.errorStart)) << outcome.error;
    EXPECT_EQ(outcome.body, c.errorStart[0] == '\0' ? "1.8" : "");
    // Exact counts on both servers show that a refused hop was never requested and that every
    // permitted hop was.
    EXPECT_EQ(http.requests().size(), c.httpRequests);
    EXPECT_EQ(https.requests().size(), c.httpsRequests);
}

INSTANTIATE_TEST_SUITE_P(CurlHttp, CurlHttpRedirect, ::testing::ValuesIn(redirectCases),
                         testsupport::caseName);

} // namespace
