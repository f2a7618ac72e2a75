#include "SimulatedAppleScript.h"

#include "SystemScripts.h"

namespace platform::simulated {

SimulatedAppleScript::SimulatedAppleScript(const Layout& layout)
    : layout_(layout) {}

std::optional<std::string> SimulatedAppleScript::execute(const std::string& source,
                                                         AppleScriptErrorInfo& error) {
    ScriptOutcome outcome = runScript(layout_, source, inProcessForms());
    if (auto* result = std::get_if<std::optional<std::string>>(&outcome))
        return std::move(*result);
    const ScriptError& failure = std::get<ScriptError>(outcome);
    error["NSAppleScriptErrorMessage"] = failure.message;
    error["NSAppleScriptErrorBriefMessage"] = failure.message;
    error["NSAppleScriptErrorNumber"] = std::to_string(failure.number);
    error["NSAppleScriptErrorRange"] = "NSRange: {" + std::to_string(failure.start) + ", " +
                                       std::to_string(failure.end - failure.start) + "}";
    return std::nullopt;
}

} // namespace platform::simulated
