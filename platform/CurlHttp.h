#pragma once

#include "Http.h"

#include <cstddef>
#include <filesystem>

namespace platform {

// The HTTP client on libcurl: http and https only, certificates and host names verified, no signals (the
// time-out must not rely on SIGALRM). Redirects are followed as the platform's client follows them: at
// most 5, to http or https only, never from https back to http, each hop verified like the first. libcurl
// is loaded on the first request.
class CurlHttp final : public Http {
public:
    // Trusts the system's certificate authorities, or only those of the file `authorities` (PEM).
    explicit CurlHttp(std::filesystem::path authorities = {});

    static constexpr long maxRedirects = 5;

    // The largest body accepted. What we fetch is a version number of a few bytes; a larger answer is an
    // error rather than a cut-off text, so a hostile or broken server can neither exhaust memory nor
    // have a truncated text taken for a version.
    static constexpr std::size_t bodyLimit = 64 * 1024;

    // The RuntimeError carries libcurl's message and its CURLcode as number (CURLE_FAILED_INIT when
    // libcurl cannot be loaded). The time-out is the whole exchange's, redirects included, and so is the
    // time its message says.
    std::string get(const std::string& url, std::chrono::seconds timeout) override;

private:
    std::filesystem::path authorities_;
};

} // namespace platform
