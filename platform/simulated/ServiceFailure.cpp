#include "ServiceFailure.h"

#include "platform/Services.h"

#include <cstdio>

namespace platform::simulated {

void logFailure(const char* call, const std::exception& reason) noexcept {
    try {
        const std::string line = std::string(call) + " failed: " + reason.what();
        try {
            platform::services().messages().log(line);
        } catch (const std::exception&) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    } catch (const std::exception&) {
        // Not even the line could be made (no memory left): the failure value says what it can.
    }
}

} // namespace platform::simulated
