#include "Tool.h"
#include "platform/simulated/SystemScripts.h"

#include <optional>

namespace platform::simulated {
namespace {

constexpr const char* usage =
    "usage: osascript [-l language] [-e script] [-i] [-s {ehso}] [programfile] [argument ...]\n";

// The script the -e options make, one line each; none when the words are anything else.
std::optional<std::string> scriptOf(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.size() % 2 != 0)
        return std::nullopt;
    std::string source;
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        if (arguments[i] != "-e")
            return std::nullopt;
        source += (i == 0 ? "" : "\n") + arguments[i + 1];
    }
    return source;
}

} // namespace

// `osascript -e LINE …`: the script must be one of the statements the simulated Mac understands. Its
// result is printed on a line of its own; a failure is reported as osascript reports it, with the
// characters it concerns.
int runOsascript(ToolContext& context, const std::vector<std::string>& arguments) {
    const std::optional<std::string> source = scriptOf(arguments);
    if (!source) {
        context.err << usage;
        return 1;
    }
    const ScriptOutcome outcome = runScript(context.layout, *source, osascriptForms());
    if (const auto* error = std::get_if<ScriptError>(&outcome)) {
        context.err << osascriptErrorLine(*error) << "\n";
        return 1;
    }
    if (const auto& result = std::get<std::optional<std::string>>(outcome))
        context.out << *result << "\n";
    return 0;
}

} // namespace platform::simulated
