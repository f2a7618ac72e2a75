#pragma once

#include <optional>
#include <string>
#include <string_view>

// The network endpoints: compiled-in defaults, each overridable by an environment variable read
// through the platform.
namespace Settings {

// The maker's home page, without a trailing slash ($ORVENIL_HOME_PAGE_URL).
std::string HomePageURL();

// Where the published version text is fetched ($ORVENIL_UPDATE_CHECK_URL).
std::string UpdateCheckURL();

// The host the reachability probe pings ($ORVENIL_CONNECTIVITY_TEST_HOST); none when the value is not
// a host name or an IP address, since it goes into a command line.
std::optional<std::string> ConnectivityTestHost();

// Letters, digits, dots, hyphens and colons only, not starting with a hyphen (ping would read an
// option), at most 253 characters.
bool isHostName(std::string_view host);

} // namespace Settings
