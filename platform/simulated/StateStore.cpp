#include "StateStore.h"

#include "AtomicFile.h"
#include "FileLock.h"
#include "RealProcesses.h"
#include "platform/RuntimeError.h"

namespace platform::simulated {

StateStore::StateStore(Layout layout)
    : layout_(std::move(layout)) {}

State StateStore::load() const {
    const std::filesystem::path file = layout_.stateFile();
    const std::optional<std::string> bytes = readWholeFile(layout_, file);
    if (!bytes)
        throw RuntimeError("No simulated Mac state: " + file.string());
    State state = stateFromPlist(Plist::parse(*bytes, file), file);
    dropEndedProcesses(state);
    return state;
}

State StateStore::update(const std::function<void(State&)>& change) {
    RootLock lock(layout_);
    const State before = load();
    State state = before;
    change(state);
    if (state != before)
        writeFileAtomically(layout_, layout_.stateFile(), toPlist(state).toXml());
    return state;
}

void StateStore::replace(const State& state) {
    RootLock lock(layout_);
    writeFileAtomically(layout_, layout_.stateFile(), toPlist(state).toXml());
}

} // namespace platform::simulated
