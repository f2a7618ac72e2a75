#pragma once

#include "Layout.h"
#include "State.h"

#include <string>

namespace platform::simulated {

// The process an application bundle starts, as its Info.plist describes it: named after
// CFBundleExecutable (else the bundle), an accessory with LSUIElement, prohibited with
// LSBackgroundOnly. `bundle` is a macOS path. Throws RuntimeError naming a damaged Info.plist.
SimulatedProcess processOfBundle(const Layout& layout, const std::string& bundle);

} // namespace platform::simulated
