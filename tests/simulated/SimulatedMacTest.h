#pragma once

#include "platform/simulated/Layout.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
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

// Our environment with these "NAME=value" entries set, and the names in `removed` unset.
std::vector<std::string> environmentWith(const std::vector<std::string>& entries,
                                         const std::vector<std::string>& removed = {});

// Runs this build's simmac with the arguments in the given environment.
Answer runSimmac(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);

// Single-quotes a word for the shell.
std::string quoted(const std::string& word);

// A freshly initialised simulated Mac whose root path holds a space, so quoting is always exercised.
class SimulatedMacTest : public ::testing::Test {
protected:
    SimulatedMacTest();

    // simmac with the arguments, on this root.
    Answer simmac(const std::vector<std::string>& arguments) const;
    // `simmac sh -c LINE` on this root.
    Answer sh(const std::string& line) const { return simmac({"sh", "-c", line}); }

    const platform::simulated::Layout& layout() const { return layout_; }

private:
    TemporaryFolder folder_;
    platform::simulated::Layout layout_;
};

} // namespace simtest
