#pragma once

#include "Layout.h"
#include "platform/AppleScript.h"

namespace platform::simulated {

// NSAppleScript in the program's process. It understands `tell application "NAME" to activate`,
// which shows that running application again.
class SimulatedAppleScript final : public platform::AppleScript {
public:
    explicit SimulatedAppleScript(const Layout& layout);

    // An application that does not run, or any other source, gives no result and NSAppleScript's error
    // dictionary (NSAppleScriptErrorMessage, NSAppleScriptErrorBriefMessage, NSAppleScriptErrorNumber,
    // NSAppleScriptErrorRange).
    std::optional<std::string> execute(const std::string& source, AppleScriptErrorInfo& error) override;

private:
    Layout layout_;
};

} // namespace platform::simulated
