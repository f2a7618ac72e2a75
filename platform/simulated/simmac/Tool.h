#pragma once

#include "platform/simulated/Layout.h"

#include <ostream>
#include <string>
#include <vector>

namespace platform::simulated {

// What a simulated tool works on: a seeded root, and the streams it answers on.
struct ToolContext {
    const Layout& layout;
    std::ostream& out;
    std::ostream& err;
};

// One simulated macOS tool: answers like its namesake and returns its exit status. A RuntimeError that
// escapes is printed as "<tool>: <message>" and ends the tool with status 2 (see toolErrorStatus).
using ToolMain = int (*)(ToolContext& context, const std::vector<std::string>& arguments);

inline constexpr int toolErrorStatus = 2;

int runDefaults(ToolContext& context, const std::vector<std::string>& arguments);
int runKillall(ToolContext& context, const std::vector<std::string>& arguments);
int runOpen(ToolContext& context, const std::vector<std::string>& arguments);
int runPing(ToolContext& context, const std::vector<std::string>& arguments);
int runOsascript(ToolContext& context, const std::vector<std::string>& arguments);
int runHdiutil(ToolContext& context, const std::vector<std::string>& arguments);
int runDiskutil(ToolContext& context, const std::vector<std::string>& arguments);
// Replaces the process with the real sqlite3; returns only when it refuses.
int runSqlite3(ToolContext& context, const std::vector<std::string>& arguments);

// The tool of this name, or nullptr.
ToolMain findTool(const std::string& name);

// Runs a tool as simmac does when called under its name: applies the failure rules, then the tool,
// turning an escaping RuntimeError into its message and toolErrorStatus.
int runTool(const std::string& name, ToolContext& context, const std::vector<std::string>& arguments);

} // namespace platform::simulated
