#include "ServicesFixture.h"

namespace simtest {

ServicesFixture::ServicesFixture(const std::filesystem::path& rootInFolder)
    : layout_(folder_.path() / rootInFolder)
    , services_(layout_, messages)
    , installed_(services_) {}

std::int64_t ServicesFixture::restarts(const std::string& process) const {
    std::int64_t count = 0;
    for (const platform::simulated::SimulatedProcess& each : state().processes) {
        if (each.name == process)
            count += each.restarts;
    }
    return count;
}

} // namespace simtest
