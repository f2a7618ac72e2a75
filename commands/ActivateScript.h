#pragma once

#include <string>
#include <string_view>

namespace commands {

// The AppleScript that brings a running application forward by its name. The name is outside input:
// whatever bytes it holds, it can only ever be the content of the script's one string.
std::string activateScript(std::string_view applicationName);

} // namespace commands
