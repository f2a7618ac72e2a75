#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform {

// The error dictionary of NSAppleScript (keys such as "NSAppleScriptErrorMessage").
using AppleScriptErrorInfo = std::map<std::string, std::string>;

// NSAppleScript, in process.
class AppleScript {
public:
    virtual ~AppleScript() = default;

    // Compiles and runs the source; gives the result descriptor's text, or none with the error
    // dictionary filled in.
    virtual std::optional<std::string> execute(const std::string& source, AppleScriptErrorInfo& error) = 0;
};

} // namespace platform
