#pragma once

#include "platform/Descriptor.h"
#include "platform/simulated/Layout.h"
#include "support/CaseName.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace simtest {

// What one run of simmac left behind.
struct Answer {
    std::int64_t status = 0;
    std::string output;
    std::string error;
};

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The whole content of a file, byte for byte; "" when it cannot be read.
std::string fileText(const std::filesystem::path& file);

// Everything under a folder with its content, by path relative to it; links are listed, not followed.
std::map<std::string, std::string> folderContent(const std::filesystem::path& folder);

// Our environment with these "NAME=value" entries set, and the names in `removed` unset.
std::vector<std::string> environmentWith(const std::vector<std::string>& entries,
                                         const std::vector<std::string>& removed = {});

// Runs this build's simmac with the arguments in the given environment.
Answer runSimmac(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);

// The texts as the null-terminated list of C strings that exec takes; the texts must outlive it.
std::vector<char*> execList(std::vector<std::string>& texts);

// One descriptor of a started process: closed, or a copy of one of ours.
struct GivenDescriptor {
    int number;
    int copyOf = -1; // -1: closed
};

// Starts the program (arguments[0], a path) in exactly this environment, with these descriptors given and
// every signal at its default whatever this process does with its own, and answers its process id, for a
// test to kill or wait for. Throws std::runtime_error when it cannot be started.
pid_t startProcess(const std::vector<std::string>& arguments, std::vector<std::string> environment,
                   const std::vector<GivenDescriptor>& given = {});

// The writing end of a pipe whose reading end is closed already: a write to it fails with EPIPE, or kills
// the writer with SIGPIPE.
platform::Descriptor pipeNobodyReads();

// Single-quotes a word for the shell.
std::string quoted(const std::string& word);

// A shell line and how the simulated Mac answers it.
struct LineCase {
    const char* name;
    const char* line;
    std::int64_t status;
    std::string output;
    const char* errorStart; // the standard error begins with this; "" means it is empty
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LineCase& each, std::ostream* stream);

// The case's `name` as the test's name, for INSTANTIATE_TEST_SUITE_P.
using testsupport::caseName;

// A freshly initialised simulated Mac whose root path holds a space, so quoting is always exercised.
class SimulatedMacTest : public ::testing::Test {
protected:
    SimulatedMacTest();

    // simmac with the arguments, on this root.
    Answer simmac(const std::vector<std::string>& arguments) const;
    // `simmac sh -c LINE` on this root.
    Answer sh(const std::string& line) const { return simmac({"sh", "-c", line}); }
    // Runs the line with sh() and checks its status, its output and how its standard error begins
    // (an empty errorStart: nothing may be written there).
    void expectAnswer(const std::string& line, std::int64_t status, const std::string& output,
                      const std::string& errorStart) const;
    void expectAnswer(const LineCase& expected) const {
        expectAnswer(expected.line, expected.status, expected.output, expected.errorStart);
    }

    const platform::simulated::Layout& layout() const { return layout_; }

private:
    TemporaryFolder folder_;
    platform::simulated::Layout layout_;
};

// A simulated Mac for each case of a table of lines.
class LineTest : public SimulatedMacTest, public ::testing::WithParamInterface<LineCase> {};

} // namespace simtest
