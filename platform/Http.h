#pragma once

#include <chrono>
#include <string>

namespace platform {

// The framework's synchronous HTTP client.
class Http {
public:
    virtual ~Http() = default;

    // GET of the address with no headers or body of our own, waiting at most `timeout` for the whole
    // exchange, redirects followed as the platform's client follows them. Answers the body whatever the
    // status. Throws RuntimeError with the client's own message when the request fails, a redirect is
    // refused or time runs out.
    virtual std::string get(const std::string& url, std::chrono::seconds timeout) = 0;
};

} // namespace platform
