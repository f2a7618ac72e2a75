#pragma once

#include "Layout.h"
#include "platform/Pasteboard.h"

namespace platform::simulated {

// The general pasteboard; its contents and change count are kept in the state.
class SimulatedPasteboard final : public platform::Pasteboard {
public:
    explicit SimulatedPasteboard(const Layout& layout);

    // Empties the contents and counts one change, as every clearContents does; 0 when the state cannot be
    // changed (the reason is logged).
    std::int64_t clearContents() override;

private:
    Layout layout_;
};

} // namespace platform::simulated
