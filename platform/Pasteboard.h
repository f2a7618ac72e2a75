#pragma once

#include <cstdint>

namespace platform {

// The general pasteboard (NSGeneralPboard).
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Clears the contents; answers the pasteboard's new change count (0 means nothing was cleared).
    virtual std::int64_t clearContents() = 0;
};

} // namespace platform
