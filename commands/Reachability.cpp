#include "commands/Reachability.h"

#include "commands/Report.h"
#include "commands/Settings.h"

namespace commands {

bool isNetworkReachable() {
    const std::optional<std::string> host = Settings::ConnectivityTestHost();
    if (!host) {
        log("ConnectivityTestHost invalide : le réseau est considéré comme injoignable");
        return false;
    }
    const auto shell = platform::services().newShell();
    return shell->run("ping -c 1 -t 2 " + *host + " > /dev/null 2>&1").status == 0;
}

} // namespace commands
