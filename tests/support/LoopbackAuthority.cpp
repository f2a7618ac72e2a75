/*
 * Makes a throwaway certificate authority with the openssl command line. The constructor creates a
 * private folder and a self-signed authority certificate in it. issue signs new server
 * certificates with that authority, and selfSigned makes ones that vouch only for themselves.
 * Every file, including each request, goes into that one folder, which the destructor deletes.
 */
#include "LoopbackAuthority.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fakes {
namespace {

// A path as one word of a shell command.
std::string quoted(const std::filesystem::path& path) {
    // Single quotes keep spaces in the temporary paths from splitting the shell word.
    return "'" + path.string() + "'";
}

// Output is thrown away, and any nonzero exit status raises an error naming the command.
void run(const std::string& command) {
    if (std::system((command + " > /dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

// Small keys, quick to make; every certificate is valid from now for two days.
const std::string newKey = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

} // namespace

LoopbackAuthority::LoopbackAuthority() {
    char folder[] = "/tmp/orvenil-authority-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    folder_ = folder;
    // The authority's own files are authority.pem and authority.key in the folder.
    authority_ = paths("authority");
    run("openssl req -x509 " + newKey + " -days 2 -subj '/CN=Orvenil test authority' -keyout " +
        quoted(authority_.key) + " -out " + quoted(authority_.certificate));
}

LoopbackAuthority::~LoopbackAuthority() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

LoopbackAuthority::Certificate LoopbackAuthority::paths(const std::string& name) const {
    return {folder_ / (name + ".pem"), folder_ / (name + ".key")};
}

LoopbackAuthority::Certificate LoopbackAuthority::issue(const std::string& subjectAltName) {
    // The counter is shared with selfSigned and keeps names apart: two issues then a selfSigned
    // give issued1, issued2 and self3. The request and extensions files are overwritten on each
    // call.
    const Certificate issued = paths("issued" + std::to_string(++issued_));
    const std::filesystem::path request = folder_ / "request.csr";
    const std::filesystem::path extensions = folder_ / "extensions.cnf";
    std::ofstream(extensions) << "subjectAltName=" << subjectAltName << "\n";
    run("openssl req " + newKey + " -subj /CN=server -keyout " + quoted(issued.key) + " -out " +
        quoted(request));
    run("openssl x509 -req -days 2 -in " + quoted(request) + " -CA " + quoted(authority_.certificate) +
        " -CAkey " + quoted(authority_.key) + " -CAcreateserial -extfile " + quoted(extensions) + " -out " +
        quoted(issued.certificate));
    return issued;
}

LoopbackAuthority::Certificate LoopbackAuthority::selfSigned(const std::string& subjectAltName) {
    const Certificate made = paths("self" + std::to_string(++issued_));
    run("openssl req -x509 " + newKey + " -days 2 -subj /CN=server -addext subjectAltName=" + subjectAltName +
        " -keyout " + quoted(made.key) + " -out " + quoted(made.certificate));
    return made;
}

} // namespace fakes
