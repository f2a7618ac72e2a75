#include "Tool.h"
#include "platform/simulated/StateStore.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <optional>

namespace platform::simulated {
namespace {

constexpr int usageStatus = 64;  // EX_USAGE
constexpr int noHostStatus = 68; // EX_NOHOST
constexpr int noReplyStatus = 2;

std::optional<int> positive(const std::string& text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

// A host name or an IPv4 address: letters, digits, dots and hyphens, not starting like an option.
bool isHostName(const std::string& host) {
    return !host.empty() && host.size() <= 253 && host.front() != '-' && host.front() != '.' &&
           std::all_of(host.begin(), host.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0 || c == '.' || c == '-'; });
}

bool isIpv4(const std::string& host) {
    return std::all_of(host.begin(), host.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0 || c == '.'; }) &&
           std::count(host.begin(), host.end(), '.') == 3;
}

// No name is resolved: a host name gets a stable address of the documentation range.
std::string addressOf(const std::string& host) {
    return isIpv4(host) ? host : "203.0.113." + std::to_string(std::hash<std::string>{}(host) % 254 + 1);
}

} // namespace

// `ping [-c COUNT] [-t TIMEOUT] HOST`: answers from the simulated network; no packet is ever sent.
int runPing(ToolContext& context, const std::vector<std::string>& arguments) {
    int count = 1;
    std::optional<std::string> host;
    bool usable = true;
    for (std::size_t i = 0; i < arguments.size() && usable; ++i) {
        const std::string& word = arguments[i];
        if ((word == "-c" || word == "-t") && i + 1 < arguments.size()) {
            const std::optional<int> value = positive(arguments[++i]);
            usable = value.has_value();
            if (value && word == "-c")
                count = *value;
        } else if (!host && !word.starts_with("-")) {
            host = word;
        } else {
            usable = false;
        }
    }
    if (!usable || !host) {
        context.err
            << "usage: ping [-AaDdfnoQqRrv] [-c count] [-G sweepmaxsize] [-g sweepminsize] [-h "
               "sweepincrsize]\n"
               "            [-i wait] [-l preload] [-M mask | time] [-m ttl] [-p pattern] [-S src_addr]\n"
               "            [-s packetsize] [-t timeout] [-W waittime] [-z tos] host\n";
        return usageStatus;
    }
    if (!isHostName(*host)) {
        context.err << "ping: cannot resolve " << *host << ": Unknown host\n";
        return noHostStatus;
    }
    const bool reachable = StateStore(context.layout).load().networkReachable;
    const std::string address = addressOf(*host);
    context.out << "PING " << *host << " (" << address << "): 56 data bytes\n";
    for (int sequence = 0; reachable && sequence < count; ++sequence)
        context.out << "64 bytes from " << address << ": icmp_seq=" << sequence << " ttl=56 time=12.345 ms\n";
    context.out << "\n--- " << *host << " ping statistics ---\n"
                << count << " packets transmitted, " << (reachable ? count : 0) << " packets received, "
                << (reachable ? "0.0" : "100.0") << "% packet loss\n";
    if (!reachable)
        return noReplyStatus;
    context.out << "round-trip min/avg/max/stddev = 12.345/12.345/12.345/0.000 ms\n";
    return 0;
}

} // namespace platform::simulated
