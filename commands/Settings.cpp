#include "commands/Settings.h"

#include "platform/Services.h"

#include <algorithm>

namespace Settings {
namespace {

// The variable's value, or the built-in default when it is unset or empty.
std::string setting(const char* variable, const char* builtIn) {
    std::string value = platform::services().system().environmentVariable(variable);
    return value.empty() ? builtIn : value;
}

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':';
}

} // namespace

std::string HomePageURL() {
    return setting("ORVENIL_HOME_PAGE_URL", ORVENIL_DEFAULT_HOME_PAGE_URL);
}

std::string UpdateCheckURL() {
    return setting("ORVENIL_UPDATE_CHECK_URL", ORVENIL_DEFAULT_UPDATE_CHECK_URL);
}

std::optional<std::string> ConnectivityTestHost() {
    std::string host = setting("ORVENIL_CONNECTIVITY_TEST_HOST", ORVENIL_DEFAULT_CONNECTIVITY_TEST_HOST);
    if (!isHostName(host))
        return std::nullopt;
    return host;
}

bool isHostName(std::string_view host) {
    return !host.empty() && host.size() <= 253 && host.front() != '-' &&
           std::all_of(host.begin(), host.end(), isHostCharacter);
}

} // namespace Settings
