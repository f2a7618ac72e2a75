#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A property the input broke: abort, so that libFuzzer keeps the input as a crash.
inline void require(bool holds, const char* property) {
    if (holds)
        return;
    std::fprintf(stderr, "Broken: %s\n", property);
    std::abort();
}

} // namespace fuzz
