#pragma once

#include "LoopbackAuthority.h"
#include "LoopbackServer.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fakes {

// An HTTPS server on 127.0.0.1 (openssl s_server), on a port of its own, for one test: it shows
// `certificate` and gives each request the reply set for its path. It stops when the object goes.
class TlsLoopbackServer {
public:
    explicit TlsLoopbackServer(const LoopbackAuthority::Certificate& certificate);
    ~TlsLoopbackServer();
    TlsLoopbackServer(const TlsLoopbackServer&) = delete;
    TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

    // From now on, requests for `path` (absolute, one or more names) get `reply`.
    void setReply(const std::string& path, const LoopbackServer::Reply& reply);

    // "https://127.0.0.1:PORT" followed by the path.
    std::string url(const std::string& path) const;

    // The path of every request answered, in order; a connection refused during the handshake asks none.
    std::vector<std::string> requests() const;

private:
    void stop();

    std::filesystem::path folder_;
    int port_ = 0;
    pid_t pid_ = 0;
};

} // namespace fakes
