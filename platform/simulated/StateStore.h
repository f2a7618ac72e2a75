#pragma once

#include "Layout.h"
#include "State.h"

#include <functional>

namespace platform::simulated {

// The state file of a seeded root. Reads take no lock (the file is replaced atomically); changes run
// under the root lock, so concurrent tools never lose each other's changes.
class StateStore {
public:
    explicit StateStore(Layout layout);

    // The current state, without the processes of real programs that have ended (see dropEndedProcesses):
    // every reader sees them gone, and the next change writes them out. Throws RuntimeError naming the
    // file when it is missing or damaged.
    State load() const;

    // Loads, applies the change and writes the result back, all under the lock; answers the new state.
    // Nothing is written when the change throws or changes nothing: bookkeeping that stays as it was
    // must not fail for want of room to write it (emptying the Trash on a full disk).
    State update(const std::function<void(State&)>& change);

    // Writes a whole state, under the lock (seeding a root that has none).
    void replace(const State& state);

private:
    Layout layout_;
};

} // namespace platform::simulated
