#include "ServicesFixture.h"

#include "platform/RuntimeError.h"

namespace simtest {

ServicesFixture::ServicesFixture(const std::filesystem::path& rootInFolder)
    : layout_(folder_.path() / rootInFolder)
    , services_(layout_, messages)
    , installed_(services_) {}

std::string ServicesFixture::failureOf(const std::function<void()>& call) {
    const std::size_t before = messages.shown.size();
    try {
        call();
    } catch (const platform::RuntimeError& error) {
        return error.what();
    }
    for (auto logged = messages.shown.begin() + static_cast<std::ptrdiff_t>(before);
         logged != messages.shown.end(); ++logged) {
        const std::size_t reason = logged->text.find(" failed: ");
        if (logged->channel == fakes::Channel::Log && reason != std::string::npos)
            return logged->text.substr(reason + std::string(" failed: ").size());
    }
    return "";
}

std::int64_t ServicesFixture::restarts(const std::string& process) const {
    std::int64_t count = 0;
    for (const platform::simulated::SimulatedProcess& each : state().processes) {
        if (each.name == process)
            count += each.restarts;
    }
    return count;
}

} // namespace simtest
