#pragma once

#include <filesystem>
#include <string>

namespace fakes {

// A certificate authority made for one test with openssl, in a temporary folder of its own, and the
// server certificates it signs. Nothing of it outlives the object.
class LoopbackAuthority {
public:
    // A server's certificate and its private key (PEM files).
    struct Certificate {
        std::filesystem::path certificate;
        std::filesystem::path key;
    };

    LoopbackAuthority();
    ~LoopbackAuthority();
    LoopbackAuthority(const LoopbackAuthority&) = delete;
    LoopbackAuthority& operator=(const LoopbackAuthority&) = delete;

    // The authority's own certificate: the file a client trusts.
    const std::filesystem::path& certificate() const { return authority_.certificate; }

    // A certificate for `subjectAltName` ("IP:127.0.0.1", "DNS:other.example"), signed by this authority.
    Certificate issue(const std::string& subjectAltName);

    // A certificate for `subjectAltName` signed by itself.
    Certificate selfSigned(const std::string& subjectAltName);

private:
    Certificate paths(const std::string& name) const;

    std::filesystem::path folder_;
    Certificate authority_;
    int issued_ = 0;
};

} // namespace fakes
