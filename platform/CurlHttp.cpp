#include "CurlHttp.h"

#include "RuntimeError.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <memory>
#include <string_view>
#include <strings.h>

namespace platform {
namespace {

struct Transfer {
    std::string body;
    bool overLimit = false;
};

// Refuses, by answering a short count, the bytes that would take the body past the limit.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (length > CurlHttp::bodyLimit - transfer.body.size()) {
        transfer.overLimit = true;
        return 0;
    }
    transfer.body.append(data, length);
    return length;
}

// libcurl, with the TLS, Kerberos, LDAP and SSH libraries it pulls in, is loaded on the first request
// rather than at start-up: most runs never make one, and loaded it would hold a quarter of the idle
// program's memory.
struct Curl {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_strerror) easyStrerror;
};

#if defined(__APPLE__)
constexpr const char* curlLibrary = "libcurl.4.dylib";
#else
constexpr const char* curlLibrary = "libcurl.so.4";
#endif

[[noreturn]] void failToLoad(const std::string& what) {
    throw RuntimeError(std::string("Cannot load ") + curlLibrary + ": " + what, CURLE_FAILED_INIT);
}

template <typename Function>
void bind(void* library, const char* name, Function& function) {
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr)
        failToLoad(std::string("no ") + name);
    function = reinterpret_cast<Function>(symbol);
}

Curl load() {
    void* library = ::dlopen(curlLibrary, RTLD_NOW | RTLD_LOCAL); // kept for the life of the process
    if (library == nullptr)
        failToLoad(::dlerror());
    Curl curl{};
    bind(library, "curl_global_init", curl.globalInit);
    bind(library, "curl_easy_init", curl.easyInit);
    bind(library, "curl_easy_setopt", curl.easySetopt);
    bind(library, "curl_easy_perform", curl.easyPerform);
    bind(library, "curl_easy_getinfo", curl.easyGetinfo);
    bind(library, "curl_easy_cleanup", curl.easyCleanup);
    bind(library, "curl_easy_strerror", curl.easyStrerror);
    // Once per process, before any handle exists.
    if (const CURLcode code = curl.globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        throw RuntimeError(curl.easyStrerror(code), code);
    return curl;
}

// Loaded and initialised on first use; a failure is tried again on the next request.
const Curl& curl() {
    static const Curl loaded = load();
    return loaded;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl().easyCleanup(handle); }
};

[[noreturn]] void fail(CURLcode code, const char* details) {
    throw RuntimeError(details[0] != '\0' ? details : curl().easyStrerror(code), code);
}

void set(CURL* handle, CURLoption option, auto value) {
    if (const CURLcode code = curl().easySetopt(handle, option, value); code != CURLE_OK)
        fail(code, "");
}

// A text that libcurl knows of the last transfer; none when it has none.
const char* info(CURL* handle, CURLINFO what) {
    char* value = nullptr;
    return curl().easyGetinfo(handle, what, &value) == CURLE_OK ? value : nullptr;
}

using Clock = std::chrono::steady_clock;

// The message with its first "after N milliseconds" made `whole`, or `whole` added when it has none.
std::string withTime(std::string message, const std::string& whole) {
    constexpr std::string_view lead = "after ", unit = " milliseconds";
    for (std::size_t at = message.find(lead); at != std::string::npos; at = message.find(lead, at + 1)) {
        std::size_t end = at + lead.size();
        while (end < message.size() && message[end] >= '0' && message[end] <= '9')
            ++end;
        if (end > at + lead.size() && message.compare(end, unit.size(), unit) == 0)
            return message.replace(at, end + unit.size() - at, whole);
    }
    return message + " " + whole;
}

// libcurl counts in its message only the time of the hop it was on ("after 1994 milliseconds"): the
// exchange's whole time since `start` is said instead, in libcurl's words where it gave some.
[[noreturn]] void timedOut(const char* details, Clock::time_point start) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    const std::string message = details[0] != '\0' ? details : curl().easyStrerror(CURLE_OPERATION_TIMEDOUT);
    throw RuntimeError(withTime(message, "after " + std::to_string(elapsed) + " milliseconds"),
                       CURLE_OPERATION_TIMEDOUT);
}

// What is left of the whole exchange's time for the next hop; never 0, which libcurl reads as no limit.
long millisecondsLeft(Clock::time_point start, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        timedOut("", start);
    return static_cast<long>(left.count());
}

} // namespace

CurlHttp::CurlHttp(std::filesystem::path authorities)
    : authorities_(std::move(authorities)) {}

std::string CurlHttp::get(const std::string& url, std::chrono::seconds timeout) {
    const std::unique_ptr<CURL, EasyDeleter> easy(curl().easyInit());
    if (!easy)
        fail(CURLE_FAILED_INIT, "");
    // From here: loading libcurl on the first request is no part of the exchange. The first hop has the
    // whole time, as a request that is not redirected always had; the later ones what is left of it.
    const long whole = static_cast<long>(std::chrono::milliseconds(timeout).count());
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + timeout;
    CURL* handle = easy.get();
    char details[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    set(handle, CURLOPT_ERRORBUFFER, details);
    set(handle, CURLOPT_HTTPGET, 1L);
    // Followed below, one hop at a time, so that every hop's address can be checked before it is asked.
    set(handle, CURLOPT_FOLLOWLOCATION, 0L);
    set(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    set(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!authorities_.empty()) {
        set(handle, CURLOPT_CAINFO, authorities_.c_str());
        set(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    set(handle, CURLOPT_NOSIGNAL, 1L);
    set(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bodyLimit));
    set(handle, CURLOPT_WRITEFUNCTION, collect);
    set(handle, CURLOPT_WRITEDATA, &transfer);
    std::string address = url;
    const char* protocols = "http,https";
    for (long redirects = 0;; ++redirects) {
        // libcurl itself refuses an address of another protocol, with its own message.
        set(handle, CURLOPT_PROTOCOLS_STR, protocols);
        set(handle, CURLOPT_URL, address.c_str());
        const long left = redirects == 0 ? whole : millisecondsLeft(start, deadline);
        set(handle, CURLOPT_CONNECTTIMEOUT_MS, left);
        set(handle, CURLOPT_TIMEOUT_MS, left);
        transfer = {};
        if (const CURLcode code = curl().easyPerform(handle); code != CURLE_OK) {
            // A body without a declared length is stopped by collect(): say so as libcurl says it for a
            // declared one.
            if (transfer.overLimit)
                fail(CURLE_FILESIZE_EXCEEDED, "");
            if (code == CURLE_OPERATION_TIMEDOUT)
                timedOut(details, start);
            fail(code, details);
        }
        const char* next = info(handle, CURLINFO_REDIRECT_URL); // absolute, as libcurl would follow it
        if (next == nullptr)
            return std::move(transfer.body);
        if (redirects == maxRedirects)
            fail(CURLE_TOO_MANY_REDIRECTS, "");
        // Once on https, the rest of the way is https too.
        if (const char* scheme = info(handle, CURLINFO_SCHEME); scheme && ::strcasecmp(scheme, "https") == 0)
            protocols = "https";
        address = next;
    }
}

} // namespace platform
