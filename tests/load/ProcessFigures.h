#pragma once

#include <cstdint>
#include <ostream>

// What this process holds at one moment, read from /proc.
struct ProcessFigures {
    std::int64_t descriptors = 0; // open file descriptors
    std::int64_t children = 0;    // child processes, running or not yet reaped
    std::int64_t residentKiB = 0; // VmRSS
    std::int64_t peakKiB = 0;     // VmHWM: the largest resident size so far

    static ProcessFigures now();
};

std::ostream& operator<<(std::ostream& stream, const ProcessFigures& figures);
