#include "SimulatedPasteboard.h"

#include "ServiceFailure.h"
#include "StateStore.h"

namespace platform::simulated {

SimulatedPasteboard::SimulatedPasteboard(const Layout& layout)
    : layout_(layout) {}

std::int64_t SimulatedPasteboard::clearContents() {
    return answerOrFail("NSPasteboard clearContents", std::int64_t{0}, [&] {
        return StateStore(layout_)
            .update([](State& state) {
                state.pasteboardItems.clear();
                ++state.pasteboardChangeCount;
            })
            .pasteboardChangeCount;
    });
}

} // namespace platform::simulated
