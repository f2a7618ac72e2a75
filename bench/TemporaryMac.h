#pragma once

#include "platform/simulated/Layout.h"

#include <string>
#include <vector>

namespace bench {

// A freshly seeded simulated Mac in a temporary folder, removed with the object.
class TemporaryMac {
public:
    TemporaryMac();
    ~TemporaryMac();
    TemporaryMac(const TemporaryMac&) = delete;
    TemporaryMac& operator=(const TemporaryMac&) = delete;

    const platform::simulated::Layout& layout() const { return layout_; }

    // The dark appearance, or the light one, as `defaults` sets it.
    void setDark(bool dark) const;

    // The environment the program's shell gives its children on this Mac.
    std::vector<std::string> shellEnvironment() const;

private:
    std::string folder_;
    platform::simulated::Layout layout_;
};

} // namespace bench
