#include "platform/CurlHttp.h"

#include "platform/RuntimeError.h"
#include "support/CaseName.h"
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using fakes::LoopbackServer;
using namespace std::chrono_literals;

// What get() gave: the body, or the message of the error it raised.
struct Outcome {
    std::string body;
    std::string error;
};

Outcome fetch(const std::string& url, std::chrono::seconds timeout = 10s) {
    try {
        return {platform::CurlHttp().get(url, timeout), ""};
    } catch (const platform::RuntimeError& error) {
        return {"", error.what()};
    }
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

const std::string atLimit(platform::CurlHttp::bodyLimit, '9');
const std::string overLimit(platform::CurlHttp::bodyLimit + 1, '9');

const HttpCase httpCases[] = {
    {"Body", {200, "1.8\n"}, "1.8\n", ""},
    {"ErrorStatusStillGivesItsBody", {404, "1.9"}, "1.9", ""},
    {"RedirectNotFollowed", {302, "moved", true, "Location: /elsewhere\r\n"}, "moved", ""},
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
    EXPECT_EQ(server.requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(CurlHttp, CurlHttpAnswer, ::testing::ValuesIn(httpCases), testsupport::caseName);

TEST(CurlHttp, SendsAPlainGetWithNoHeadersOfOurOwn) {
    LoopbackServer server(LoopbackServer::Reply{200, "1.7"});
    fetch(server.url("/auto-update/orv/version.txt"));
    const std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
    EXPECT_EQ(server.requests(), std::vector<std::string>{"GET /auto-update/orv/version.txt HTTP/1.1\r\n"
                                                          "Host: 127.0.0.1:" +
                                                          port + "\r\nAccept: */*"});
}

TEST(CurlHttp, AServerThatNeverAnswersEndsInTheTimeOut) {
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
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/version.txt";
    EXPECT_TRUE(fetch(url).error.starts_with("Failed to connect to 127.0.0.1 port"));
    ::close(held);
}

// The address is a setting: whatever it names, nothing but http and https is fetched.
TEST(CurlHttp, RefusesProtocolsOtherThanHttpAndHttps) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/version.txt", "gopher://127.0.0.1/"}) {
        const Outcome outcome = fetch(url);
        EXPECT_EQ(outcome.body, "") << url;
        EXPECT_NE(outcome.error, "") << url;
    }
}

// openssl s_server on 127.0.0.1 with a certificate made for this test, signed by itself.
class SelfSignedServer {
public:
    SelfSignedServer() {
        char folder[] = "/tmp/orvenil-tls-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        folder_ = folder;
        const std::string key = (folder_ / "key.pem").string();
        const std::string certificate = (folder_ / "cert.pem").string();
        const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                                 "-days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                 key + "' -out '" + certificate + "' > /dev/null 2>&1";
        if (std::system(make.c_str()) != 0)
            throw std::runtime_error("openssl req failed");
        // Port 0: s_server takes a free port itself (one picked here and handed over could be taken by
        // another program in between) and names it in its output.
        const std::string output = (folder_ / "output").string();
        const char* arguments[] = {"openssl", "s_server",          "-www", "-accept",   "127.0.0.1:0",
                                   "-cert",   certificate.c_str(), "-key", key.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned =
            ::posix_spawnp(&pid_, "openssl", &actions, nullptr, const_cast<char* const*>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            throw std::runtime_error("openssl s_server did not start");
        port_ = listeningPort(output);
    }

    ~SelfSignedServer() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        std::filesystem::remove_all(folder_);
    }

    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/version.txt"; }

private:
    // The port of "ACCEPT 127.0.0.1:PORT", the line s_server writes once it listens. Bounded, and given
    // up at once should s_server end.
    int listeningPort(const std::string& output) const {
        const std::string accepting = "ACCEPT 127.0.0.1:";
        for (int attempt = 0; attempt < 1200 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++attempt) {
            std::ifstream lines(output);
            for (std::string line; std::getline(lines, line) && !lines.eof();) {
                if (line.starts_with(accepting))
                    return std::stoi(line.substr(accepting.size()));
            }
            std::this_thread::sleep_for(25ms);
        }
        throw std::runtime_error("openssl s_server is not listening");
    }

    std::filesystem::path folder_;
    int port_ = 0;
    pid_t pid_ = 0;
};

TEST(CurlHttp, RefusesACertificateSignedByItself) {
    const SelfSignedServer server;
    const Outcome outcome = fetch(server.url());
    EXPECT_EQ(outcome.body, "");
    EXPECT_TRUE(outcome.error.starts_with("SSL certificate problem: self-signed certificate"))
        << outcome.error;
}

} // namespace
