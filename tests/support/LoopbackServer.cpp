/*
 * Serves canned HTTP replies on the loopback interface from one background thread. The constructor
 * binds a kernel-chosen port and starts serve, which accepts one connection at a time and hands it
 * to answer. answer reads the head, records it and picks a reply by path through reply; it then
 * either sends the reply and closes, or keeps the connection open unanswered. A stop pipe, written
 * once by the destructor, ends every wait so the thread can be joined. The mutex guards the
 * replies by path and the recorded heads, which tests read from their own thread.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace fakes {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("loopback server: ") + what + " failed, errno " +
                             std::to_string(errno));
}

// Waits until `fd` can be read, or the time has passed (-1: no limit); false when the stop pipe can be
// read first.
bool readable(int fd, int stop, int milliseconds = -1) {
    pollfd fds[] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
    // Any poll error other than EINTR counts as a stop.
    while (::poll(fds, 2, milliseconds) < 0) {
        if (errno != EINTR)
            return false;
    }
    // The pipe is never drained, so once written, every later call returns false at once.
    return (fds[1].revents & POLLIN) == 0;
}

std::string statusLine(int status) {
    // Below 400 the reason is OK, else Error: 302 gives "HTTP/1.1 302 OK".
    return "HTTP/1.1 " + std::to_string(status) + (status < 400 ? " OK" : " Error") + "\r\n";
}

} // namespace

LoopbackServer::LoopbackServer(std::optional<Reply> reply)
    : reply_(std::move(reply)) {
    if (::pipe(stopPipe_) != 0)
        fail("pipe");
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        fail("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 in the address lets the kernel pick a free port, which getsockname reads back.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        fail("listen");
    port_ = ntohs(address.sin_port);
    // The thread starts last, once every field it reads is set.
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    const char stop = 's';
    [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
    thread_.join();
    for (int fd : held_)
        ::close(fd);
    for (int fd : {listener_, stopPipe_[0], stopPipe_[1]})
        ::close(fd);
}

std::string LoopbackServer::Reply::message() const {
    std::string message = statusLine(status) + headers + "Connection: close\r\n";
    if (lengthDeclared)
        message += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return message + "\r\n" + body;
}

void LoopbackServer::setReply(const std::string& path, Reply reply) {
    const std::lock_guard lock(mutex_);
    byPath_.insert_or_assign(path, std::move(reply));
}

std::optional<LoopbackServer::Reply> LoopbackServer::reply(const std::string& head) const {
    // "GET /path HTTP/1.1"
    const std::size_t start = head.find(' ') + 1;
    // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, so the path is "/a". An empty
    // head gives npos plus one, which is 0, and so an empty path that falls to the default reply.
    const std::string path = head.substr(start, head.find(' ', start) - start);
    const std::lock_guard lock(mutex_);
    if (const auto found = byPath_.find(path); found != byPath_.end())
        return found->second;
    return reply_;
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackServer::serve() {
    while (readable(listener_, stopPipe_[0])) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            answer(connection);
    }
}

void LoopbackServer::answer(int connection) {
    std::string head;
    char buffer[4096];
    // Reading stops at the blank line after the headers, on hang-up or error, or on stop; anything
    // after the blank line is left out of the recorded head.
    while (head.find("\r\n\r\n") == std::string::npos && readable(connection, stopPipe_[0])) {
        const ssize_t received = ::recv(connection, buffer, sizeof buffer, 0);
        if (received <= 0)
            break;
        head.append(buffer, static_cast<std::size_t>(received));
    }
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(head.substr(0, head.find("\r\n\r\n")));
    }
    const std::optional<Reply> chosen = reply(head);
    if (!chosen) {
        // Closed only by the destructor, so the client waits until the server goes.
        held_.push_back(connection);
        return;
    }
    // A wait cut short when the server stops.
    if (chosen->delay.count() > 0)
        readable(stopPipe_[0], stopPipe_[0], static_cast<int>(chosen->delay.count()));
    const std::string message = chosen->message();
    // The client may hang up early (a body it refuses): no SIGPIPE, just stop.
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t written =
            ::send(connection, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (written <= 0)
            break;
        sent += static_cast<std::size_t>(written);
    }
    ::close(connection);
}

} // namespace fakes
