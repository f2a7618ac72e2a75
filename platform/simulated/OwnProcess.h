#pragma once

#include "Layout.h"

#include <cstdint>
#include <string>

namespace platform::simulated {

// The program as one of the simulated Mac's running processes, for as long as the object lives:
// started from its bundle when made; when destroyed it quits, and the activities it held end with it.
// Should the program end without destroying it (killed), its record names this process, and goes when
// the state is next read.
class OwnProcess {
public:
    // `bundle` is the macOS path of the program's bundle.
    OwnProcess(const Layout& layout, const std::string& bundle);
    ~OwnProcess();

    OwnProcess(const OwnProcess&) = delete;
    OwnProcess& operator=(const OwnProcess&) = delete;

    std::int64_t processIdentifier() const { return processIdentifier_; }

private:
    Layout layout_;
    std::int64_t processIdentifier_;
};

} // namespace platform::simulated
