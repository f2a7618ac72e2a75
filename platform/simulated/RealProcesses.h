#pragma once

#include "State.h"

#include <optional>
#include <sys/types.h>

namespace platform::simulated {

// The processes of the machine that the simulated Mac's records stand for, read from /proc. A process
// may end at any moment while it is read: whatever cannot be read of it counts as ended.

// The process of this id as it runs now, or none when no process of that id runs (a zombie has ended).
std::optional<RealProcess> runningProcess(pid_t processIdentifier);

// Drops every process that stands for a real one which has ended (or whose id now belongs to a process
// started at another time), with the activities it held, as macOS drops a process that ends.
void dropEndedProcesses(State& state);

} // namespace platform::simulated
