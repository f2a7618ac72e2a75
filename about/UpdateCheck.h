#pragma once

#include <cstdint>
#include <string_view>

// The About window's update button: asks the maker's server for the published version and offers the
// home page when it is newer. AboutBox's IsNewerVersion and Btn_Version_Pressed hand over to these.
namespace UpdateCheck {

// True when the dotted version `published` is greater than `local`, compared part by part as 64-bit
// integers read by the shared number rule; a part that one text lacks counts as 0.
bool IsNewerVersion(std::string_view published, std::string_view local);

// The whole check for the running version major.minor.revision: reachability first (no request when it
// fails), then the GET of UpdateCheckURL and the message or dialog that follows. Errors of the request
// and after it are shown; those of the probe go up to the caller.
void check(std::int64_t major, std::int64_t minor, std::int64_t revision);

} // namespace UpdateCheck
