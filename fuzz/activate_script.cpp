// The restore pass names an application inside an AppleScript string: read back by the simulated
// Mac's AppleScript reader, the name must be exactly the one given, whatever its bytes.
#include "Require.h"
#include "commands/ActivateScript.h"
#include "platform/simulated/AppleScriptReader.h"
#include "platform/simulated/SystemScripts.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using namespace platform::simulated;
using fuzz::require;

std::vector<std::string_view> statementsOf(std::span<const ScriptForm> forms) {
    std::vector<std::string_view> statements;
    for (const ScriptForm& form : forms)
        statements.push_back(form.statement);
    return statements;
}

void checkRoundTrip(const std::string& name) {
    static const std::vector<std::string_view> inProcess = statementsOf(inProcessForms());
    const auto read = readScript(commands::activateScript(name), inProcess);
    const auto* understood = std::get_if<UnderstoodScript>(&read);
    require(understood != nullptr, "the activate script is understood");
    require(understood->values.size() == 1 && std::get<std::string>(understood->values[0]) == name,
            "the name read back is the name given");
}

// The same reader takes any source osascript is given: an error, never a crash.
void checkAnySource(std::string_view source) {
    static const std::vector<std::string_view> every = [] {
        std::vector<std::string_view> statements = statementsOf(osascriptForms());
        for (const std::string_view statement : statementsOf(inProcessForms()))
            statements.push_back(statement);
        return statements;
    }();
    const auto read = readScript(source, every);
    if (const auto* error = std::get_if<ScriptError>(&read))
        require(error->start <= error->end, "an error's range does not end before it starts");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkRoundTrip(text);
    checkAnySource(text);
    return 0;
}
