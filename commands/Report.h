#pragma once

#include "platform/Services.h"

#include <string>

// The two channels a command reports on.
namespace commands {

inline void box(const std::string& text) {
    platform::services().messages().messageBox(text);
}

inline void log(const std::string& line) {
    platform::services().messages().log(line);
}

} // namespace commands
