#pragma once

#include "Http.h"

#include <cstddef>

namespace platform {

// The HTTP client on libcurl: http and https only, certificates and host names verified, redirects not
// followed, no signals (the time-out must not rely on SIGALRM). libcurl is loaded on the first request.
class CurlHttp final : public Http {
public:
    // The largest body accepted. What we fetch is a version number of a few bytes; a larger answer is an
    // error rather than a cut-off text, so a hostile or broken server can neither exhaust memory nor
    // have a truncated text taken for a version.
    static constexpr std::size_t bodyLimit = 64 * 1024;

    // The RuntimeError carries libcurl's message and its CURLcode as number (CURLE_FAILED_INIT when
    // libcurl cannot be loaded).
    std::string get(const std::string& url, std::chrono::seconds timeout) override;
};

} // namespace platform
