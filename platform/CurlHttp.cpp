#include "CurlHttp.h"

#include "RuntimeError.h"

#include <curl/curl.h>
#include <memory>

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

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

[[noreturn]] void fail(CURLcode code, const char* details) {
    throw RuntimeError(details[0] != '\0' ? details : curl_easy_strerror(code), code);
}

void set(CURL* handle, CURLoption option, auto value) {
    if (const CURLcode code = curl_easy_setopt(handle, option, value); code != CURLE_OK)
        fail(code, "");
}

} // namespace

CurlHttp::CurlHttp() {
    // Once per process, before any handle exists; later calls only count.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK)
        fail(initialised, "");
}

std::string CurlHttp::get(const std::string& url, std::chrono::seconds timeout) {
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        fail(CURLE_FAILED_INIT, "");
    CURL* handle = easy.get();
    char details[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    const long seconds = static_cast<long>(timeout.count());
    set(handle, CURLOPT_ERRORBUFFER, details);
    set(handle, CURLOPT_URL, url.c_str());
    set(handle, CURLOPT_HTTPGET, 1L);
    set(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    set(handle, CURLOPT_FOLLOWLOCATION, 0L);
    set(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    set(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    set(handle, CURLOPT_NOSIGNAL, 1L);
    set(handle, CURLOPT_CONNECTTIMEOUT, seconds);
    set(handle, CURLOPT_TIMEOUT, seconds);
    set(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bodyLimit));
    set(handle, CURLOPT_WRITEFUNCTION, collect);
    set(handle, CURLOPT_WRITEDATA, &transfer);
    if (const CURLcode code = curl_easy_perform(handle); code != CURLE_OK) {
        // A body without a declared length is stopped by collect(): say so as libcurl says it for a
        // declared one.
        if (transfer.overLimit)
            fail(CURLE_FILESIZE_EXCEEDED, "");
        fail(code, details);
    }
    return std::move(transfer.body);
}

} // namespace platform
