#include "Tool.h"
#include "Verbs.h"
#include "platform/FileSizeLimit.h"
#include "platform/simulated/Seed.h"

#include <exception>
#include <filesystem>
#include <iostream>

using namespace platform::simulated;

namespace {

// Links point to the executable that is running, so each build's tools stay with that build.
std::filesystem::path runningExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? builtSimmac() : self;
}

} // namespace

// One executable, many tools: called through a link named after a tool, it is that tool; called as
// simmac, it offers the verbs for people and tests.
int main(int argc, char** argv) {
    platform::failWritesPastFileSizeLimit(); // the real sqlite3 it may become too
    const std::string name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "simmac";
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        const Layout layout = Layout::fromEnvironment();
        const std::filesystem::path simmac = runningExecutable();
        if (findTool(name) != nullptr) {
            ensureSeeded(layout, simmac);
            ToolContext context{layout, std::cout, std::cerr};
            return runTool(name, context, arguments);
        }
        VerbContext context{layout, simmac, std::cout, std::cerr};
        return runVerb(context, arguments);
    } catch (const std::exception& error) {
        std::cerr << name << ": " << error.what() << "\n";
        return toolErrorStatus;
    }
}
