#include "Tool.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/StateStore.h"

#include <utility>

namespace platform::simulated {
namespace {

constexpr std::pair<const char*, ToolMain> tools[] = {
    {"defaults", runDefaults},   {"killall", runKillall}, {"open", runOpen},         {"ping", runPing},
    {"osascript", runOsascript}, {"hdiutil", runHdiutil}, {"diskutil", runDiskutil}, {"sqlite3", runSqlite3},
};

} // namespace

ToolMain findTool(const std::string& name) {
    for (const auto& [toolName, main] : tools) {
        if (name == toolName)
            return main;
    }
    return nullptr;
}

int runTool(const std::string& name, ToolContext& context, const std::vector<std::string>& arguments) {
    try {
        const State state = StateStore(context.layout).load();
        if (const FailureRule* rule = findFailure(state, name, arguments)) {
            context.out << rule->output;
            context.err << rule->error;
            return rule->status;
        }
        const ToolMain main = findTool(name);
        if (main == nullptr)
            throw RuntimeError("No such tool: " + name);
        return main(context, arguments);
    } catch (const RuntimeError& error) {
        context.err << name << ": " << error.what() << "\n";
        return toolErrorStatus;
    }
}

} // namespace platform::simulated
