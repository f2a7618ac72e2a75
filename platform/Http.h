#pragma once

#include <chrono>
#include <string>

namespace platform {

// The framework's synchronous HTTP client.
class Http {
public:
    virtual ~Http() = default;

    // GET of the address with no headers or body of our own, waiting at most `timeout` for the whole
    // exchange. Answers the body whatever the status. Throws RuntimeError with the client's own message
    // when the request fails or runs out of time.
    virtual std::string get(const std::string& url, std::chrono::seconds timeout) = 0;
};

} // namespace platform
