#include "SimulatedShell.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

extern char** environ;

namespace platform::simulated {
namespace {

// Where macOS keeps the tools that simmac stands in for.
constexpr std::array<std::string_view, 7> macToolPaths = {
    "/usr/bin/defaults", "/usr/bin/osascript", "/usr/bin/killall", "/usr/bin/open",
    "/usr/bin/hdiutil",  "/usr/sbin/diskutil", "/sbin/ping",
};

// Characters that may stand around a command word without being part of it. A quote may open or close
// the word, and `=` starts the value of an assignment (x=/usr/bin/killall; $x Dock).
bool startsWord(char c) {
    return std::strchr(" \t\n;&|()`<>='\"", c) != nullptr;
}

bool endsWord(char c) {
    return std::strchr(" \t\n;&|()`<>'\"", c) != nullptr;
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

enum class Quoting { None, Single, Double };

// The text that, written where the line is quoted this way, the shell reads back as `value`.
std::string written(const std::string& value, Quoting quoting) {
    if (quoting == Quoting::None)
        return shellQuoted(value);
    std::string text;
    for (const char c : value) {
        if (quoting == Quoting::Single)
            text += c == '\'' ? std::string("'\\''") : std::string(1, c);
        else
            text += std::strchr("$`\"\\", c) != nullptr ? std::string{'\\', c} : std::string(1, c);
    }
    return text;
}

// The tool path that stands as a word at this place of the line, if any.
const std::string_view* toolPathAt(const std::string& line, std::size_t at) {
    if (at > 0 && !startsWord(line[at - 1]))
        return nullptr;
    for (const std::string_view& path : macToolPaths) {
        const std::size_t end = at + path.size();
        if (line.compare(at, path.size(), path) == 0 && (end == line.size() || endsWord(line[end])))
            return &path;
    }
    return nullptr;
}

} // namespace

SimulatedShell::SimulatedShell(const Layout& layout, PosixShell::StartFailureReport report)
    : toolsFolder_(layout.toolsFolder())
    , shell_(environmentFor(layout), std::move(report)) {}

ShellRun SimulatedShell::run(const std::string& commandLine) {
    return shell_.run(mapToolPaths(commandLine, toolsFolder_));
}

std::string SimulatedShell::mapToolPaths(const std::string& commandLine,
                                         const std::filesystem::path& toolsFolder) {
    std::string mapped;
    Quoting quoting = Quoting::None;
    for (std::size_t at = 0; at < commandLine.size();) {
        if (const std::string_view* path = toolPathAt(commandLine, at)) {
            const std::string tool = (toolsFolder / std::filesystem::path(*path).filename()).string();
            // Quoted on its own, the path is the word itself; inside longer quoted text it is part of a
            // line for a nested shell, which must get it quoted in turn.
            const char quote = quoting == Quoting::Single ? '\'' : '"';
            const std::size_t end = at + path->size();
            const bool alone =
                quoting == Quoting::None ||
                (commandLine[at - 1] == quote && end < commandLine.size() && commandLine[end] == quote);
            mapped += written(alone ? tool : shellQuoted(tool), quoting);
            at = end;
            continue;
        }
        const char c = commandLine[at];
        const bool escape = c == '\\' && quoting != Quoting::Single && at + 1 < commandLine.size();
        if (c == '\'' && quoting != Quoting::Double)
            quoting = quoting == Quoting::Single ? Quoting::None : Quoting::Single;
        else if (c == '"' && quoting != Quoting::Single)
            quoting = quoting == Quoting::Double ? Quoting::None : Quoting::Double;
        const std::size_t length = escape ? 2 : 1;
        mapped.append(commandLine, at, length);
        at += length;
    }
    return mapped;
}

std::vector<std::string> SimulatedShell::environmentFor(const Layout& layout) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (!variable.starts_with("PATH=") && !variable.starts_with("HOME=") &&
            !variable.starts_with("ORVENIL_SIMULATED_MAC="))
            environment.emplace_back(variable);
    }
    // Nothing but the tools folder, so no program of the machine is found by name: the simulated tools,
    // and a link to the real shell.
    environment.push_back("PATH=" + layout.toolsFolder().string());
    environment.push_back("HOME=" + layout.home().string());
    environment.push_back("ORVENIL_SIMULATED_MAC=" + layout.root().string());
    return environment;
}

} // namespace platform::simulated
