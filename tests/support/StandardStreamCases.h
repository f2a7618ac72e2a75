#pragma once

#include <ostream>
#include <unistd.h>
#include <vector>

namespace testsupport {

// How a process may find its standard streams when it starts: any of the three closed, or standard error a
// pipe whose reader has gone.
struct StreamsCase {
    const char* name;
    std::vector<int> closed;
    bool errorToAPipeNobodyReads = false;
};

// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const StreamsCase& each, std::ostream* stream) {
    *stream << each.name;
}

inline const StreamsCase streamsCases[] = {
    {"InputClosed", {STDIN_FILENO}},
    {"OutputClosed", {STDOUT_FILENO}},
    {"ErrorClosed", {STDERR_FILENO}},
    {"InputAndOutputClosed", {STDIN_FILENO, STDOUT_FILENO}},
    {"InputAndErrorClosed", {STDIN_FILENO, STDERR_FILENO}},
    {"OutputAndErrorClosed", {STDOUT_FILENO, STDERR_FILENO}},
    {"AllClosed", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}},
    {"ErrorToAPipeNobodyReads", {}, true},
};

} // namespace testsupport
