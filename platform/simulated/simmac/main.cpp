#include "StandardOutput.h"
#include "Tool.h"
#include "Verbs.h"
#include "platform/ProcessStart.h"
#include "platform/simulated/Seed.h"

#include <cstring>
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

int run(const std::string& name, const std::vector<std::string>& arguments, std::ostream& out) {
    try {
        const Layout layout = Layout::fromEnvironment();
        const std::filesystem::path simmac = runningExecutable();
        if (findTool(name) != nullptr) {
            ensureSeeded(layout, simmac);
            ToolContext context{layout, out, std::cerr};
            return runTool(name, context, arguments);
        }
        VerbContext context{layout, simmac, out, std::cerr};
        return runVerb(context, arguments);
    } catch (const std::exception& error) {
        std::cerr << name << ": " << error.what() << "\n";
        return toolErrorStatus;
    }
}

// Output that could not be written (a full disk, a pipe nobody reads) fails the tool, as it fails the usual
// command-line tools: said on standard error in the tool's name, with the status of the tool's own errors.
int withOutputWritten(const std::string& name, int status, StandardOutput& output) {
    const int failure = output.finish();
    if (failure == 0)
        return status;
    std::cerr << name << ": write error: " << std::strerror(failure) << "\n";
    return toolErrorStatus;
}

} // namespace

// One executable, many tools: called through a link named after a tool, it is that tool; called as
// simmac, it offers the verbs for people and tests.
int main(int argc, char** argv) {
    platform::guardProcessStart(); // first: before anything opens a descriptor
    const std::string name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "simmac";
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    StandardOutput output;
    const int status = run(name, arguments, output.stream());
    return withOutputWritten(name, status, output);
}
