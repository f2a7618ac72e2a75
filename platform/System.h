#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Facts about the running system and process.
class System {
public:
    virtual ~System() = default;

    // True when the running macOS is at least major.minor (10.9, 10.14, 14.0 …).
    virtual bool isAtLeast(int major, int minor) = 0;

    // The value of an environment variable as the program sees it; empty when unset.
    virtual std::string environmentVariable(const std::string& name) = 0;

    // TransformProcessType on the current process with kProcessTransformToBackgroundApplication: no
    // Dock icon and no menu bar of its own. Answers the OSStatus (0 when it succeeded).
    virtual std::int32_t transformToBackgroundApplication() = 0;

    // Whether the system appearance is dark at this moment.
    virtual bool isDarkAppearance() = 0;

    // The system beep (NSBeep).
    virtual void beep() = 0;
};

} // namespace platform
