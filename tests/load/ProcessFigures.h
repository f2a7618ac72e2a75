#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// What this process holds at one moment, read from /proc.
struct ProcessFigures {
    std::vector<std::string> descriptors; // what each open file descriptor refers to, in order
    std::int64_t children = 0;            // child processes, running or not yet reaped
    std::int64_t residentKiB = 0;         // VmRSS
    std::int64_t peakKiB = 0;             // VmHWM: the largest resident size so far

    static ProcessFigures now();
};

std::ostream& operator<<(std::ostream& stream, const ProcessFigures& figures);
