#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fakes {

// An HTTP server on 127.0.0.1, on a port of its own, for one test. It gives every request the reply set
// for its path, else the same reply for all, or with none accepts connections and never answers. It
// stops when the object goes.
class LoopbackServer {
public:
    struct Reply {
        Reply(int status, std::string body, bool lengthDeclared = true, std::string headers = {})
            : status(status)
            , body(std::move(body))
            , lengthDeclared(lengthDeclared)
            , headers(std::move(headers)) {}

        // A redirect to `location`, with no body.
        static Reply movedTo(const std::string& location, int status = 302) {
            return {status, "", true, "Location: " + location + "\r\n"};
        }

        // The whole answer as sent: status line, headers, blank line, body.
        std::string message() const;

        int status;
        std::string body;
        bool lengthDeclared; // false: no Content-Length, the body ends when the connection does
        std::string headers; // further header lines, each ending in "\r\n"
        std::chrono::milliseconds delay{0}; // how long the server waits before it answers
    };

    explicit LoopbackServer(std::optional<Reply> reply);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // From now on, requests for `path` get `reply`.
    void setReply(const std::string& path, Reply reply);

    // "http://127.0.0.1:PORT" followed by the path.
    std::string url(const std::string& path) const;

    // The head (request line and headers) of every request received, in order.
    std::vector<std::string> requests() const;

private:
    void serve();
    void answer(int connection);

    std::optional<Reply> reply(const std::string& head) const;

    std::optional<Reply> reply_;
    std::map<std::string, Reply> byPath_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::vector<int> held_; // connections kept open unanswered
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace fakes
