#pragma once

namespace commands {

// One ping of at most 2 seconds to ConnectivityTestHost, output discarded: true when it answered.
// An invalid host is logged and counts as unreachable; no command line is run for it. Callers show
// their own message when this answers false. A shell that cannot start raises RuntimeError.
bool isNetworkReachable();

} // namespace commands
