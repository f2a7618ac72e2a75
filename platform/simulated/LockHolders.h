#pragma once

#include <string>

namespace platform::simulated {

// Who holds a flock on the file of this descriptor, as "process 4242 (flock)", several joined by ", ";
// "" when the system does not say (no /proc/locks, a holder in another pid namespace).
std::string lockHolders(int descriptor);

} // namespace platform::simulated
