#include "SimulatedShell.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

extern char** environ;

namespace platform::simulated {
namespace {

constexpr std::array<std::string_view, 3> mappedTools = {"defaults", "osascript", "killall"};

// Characters that may stand around a command word without being part of it.
bool separatesWords(char c) {
    return std::strchr(" \t\n;&|()`", c) != nullptr;
}

std::string shellQuoted(const std::string& text) {
    const bool safe = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || std::strchr("_./+,:@%=-", c) != nullptr;
    });
    if (safe)
        return text;
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

SimulatedShell::SimulatedShell(const Layout& layout)
    : toolsFolder_(layout.toolsFolder())
    , shell_(environmentFor(layout)) {}

ShellRun SimulatedShell::run(const std::string& commandLine) {
    return shell_.run(mapToolPaths(commandLine, toolsFolder_));
}

std::string SimulatedShell::mapToolPaths(const std::string& commandLine,
                                         const std::filesystem::path& toolsFolder) {
    std::string line = commandLine;
    for (const std::string_view tool : mappedTools) {
        const std::string macPath = "/usr/bin/" + std::string(tool);
        const std::string replacement = shellQuoted((toolsFolder / tool).string());
        for (std::size_t at = line.find(macPath); at != std::string::npos; at = line.find(macPath, at)) {
            const std::size_t end = at + macPath.size();
            const bool word = (at == 0 || separatesWords(line[at - 1])) &&
                              (end == line.size() || separatesWords(line[end]));
            if (!word) {
                at = end;
                continue;
            }
            line.replace(at, macPath.size(), replacement);
            at += replacement.size();
        }
    }
    return line;
}

std::vector<std::string> SimulatedShell::environmentFor(const Layout& layout) {
    std::string path = "/usr/local/bin:/usr/bin:/bin";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (variable.starts_with("PATH="))
            path = variable.substr(5);
        else if (!variable.starts_with("HOME=") && !variable.starts_with("ORVENIL_SIMULATED_MAC="))
            environment.emplace_back(variable);
    }
    environment.push_back("PATH=" + layout.toolsFolder().string() + ":" + path);
    environment.push_back("HOME=" + layout.home().string());
    environment.push_back("ORVENIL_SIMULATED_MAC=" + layout.root().string());
    return environment;
}

} // namespace platform::simulated
