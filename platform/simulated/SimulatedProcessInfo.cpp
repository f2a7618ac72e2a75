#include "SimulatedProcessInfo.h"

#include "ServiceFailure.h"
#include "StateStore.h"

namespace platform::simulated {

SimulatedProcessInfo::SimulatedProcessInfo(const Layout& layout, std::int64_t processIdentifier)
    : layout_(layout)
    , processIdentifier_(processIdentifier) {}

std::shared_ptr<Activity> SimulatedProcessInfo::beginActivity(std::uint64_t options,
                                                              const std::string& reason) {
    return answerOrFail("NSProcessInfo beginActivityWithOptions:reason:", nullptr, [&] {
        std::int64_t identifier = 0;
        StateStore(layout_).update([&](State& state) {
            identifier = state.nextActivityIdentifier++;
            state.activities.push_back(
                {identifier, processIdentifier_, static_cast<std::int64_t>(options), reason});
        });
        return std::make_shared<Activity>(Activity{static_cast<std::uint64_t>(identifier)});
    });
}

void SimulatedProcessInfo::endActivity(const Activity& activity) {
    doOrLog("NSProcessInfo endActivity:", [&] {
        StateStore(layout_).update([&](State& state) {
            std::erase_if(state.activities, [&](const ProcessActivity& each) {
                return each.identifier == static_cast<std::int64_t>(activity.id);
            });
        });
    });
}

} // namespace platform::simulated
