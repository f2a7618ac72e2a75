/*
 * Runs openssl s_server as a child process to serve HTTPS on loopback with a given certificate.
 * Replies are files written under the www subfolder of a private temporary folder. The port is
 * read from what the server prints to standard output, and requests are read back from its
 * standard error log. stop ends the child and deletes the folder; both the destructor and a
 * failing constructor call it.
 */
#include "TlsLoopbackServer.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fakes {
namespace {

std::string contentOf(const std::filesystem::path& file) {
    // A missing or unreadable file gives an empty string.
    std::ifstream stream(file);
    std::stringstream content;
    content << stream.rdbuf();
    return content.str();
}

} // namespace

// s_server -HTTP answers "GET /path" with the file at that path under its working folder, sent as it is:
// each reply is written there whole, status line and headers included. The port is its own choice, which
// it prints; it logs each file it sends.
TlsLoopbackServer::TlsLoopbackServer(const LoopbackAuthority::Certificate& certificate) {
    char folder[] = "/tmp/orvenil-tls-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    folder_ = folder;
    std::filesystem::create_directory(folder_ / "www");
    const std::string printed = (folder_ / "printed").string();
    const std::string log = (folder_ / "log").string();
    const std::string www = (folder_ / "www").string();
    const std::string certificateFile = certificate.certificate.string();
    const std::string keyFile = certificate.key.string();
    const char* arguments[] = {
        "openssl", "s_server",      "-HTTP", "-accept", "127.0.0.1:0", "-cert", certificateFile.c_str(),
        "-key",    keyFile.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Standard output goes to the printed file, where the ACCEPT line with the port appears;
    // standard error goes to the log that requests parses.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, printed.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT, 0600);
    // Running in www makes request paths resolve under it.
    posix_spawn_file_actions_addchdir_np(&actions, www.c_str());
    const int spawned =
        ::posix_spawnp(&pid_, "openssl", &actions, nullptr, const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("openssl s_server did not start");
    // Bounded: s_server listens within a fraction of a second.
    const std::regex accepting(R"(ACCEPT 127\.0\.0\.1:(\d+))");
    // At most 400 tries, 25 milliseconds apart, which is about ten seconds.
    for (int attempt = 0; attempt < 400 && port_ == 0; ++attempt) {
        std::smatch found;
        const std::string sofar = contentOf(printed);
        if (std::regex_search(sofar, found, accepting))
            port_ = std::stoi(found[1]);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (port_ == 0) {
        // A throwing constructor runs no destructor, so the child and the folder are cleaned up
        // here.
        stop();
        throw std::runtime_error("openssl s_server is not listening");
    }
}

TlsLoopbackServer::~TlsLoopbackServer() {
    stop();
}

void TlsLoopbackServer::stop() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void TlsLoopbackServer::setReply(const std::string& path, const LoopbackServer::Reply& reply) {
    // relative_path drops the leading slash, so "/a/b" becomes www/a/b, with its folders made
    // first.
    const std::filesystem::path file = folder_ / "www" / std::filesystem::path(path).relative_path();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << reply.message();
}

std::string TlsLoopbackServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> TlsLoopbackServer::requests() const {
    std::vector<std::string> paths;
    std::istringstream log(contentOf(folder_ / "log"));
    // A log line "FILE:a/b" becomes "/a/b": only paths are recorded, not whole heads.
    for (std::string line; std::getline(log, line);) {
        if (line.starts_with("FILE:"))
            paths.push_back("/" + line.substr(5));
    }
    return paths;
}

} // namespace fakes
