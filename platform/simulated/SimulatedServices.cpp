#include "SimulatedServices.h"

#include "Seed.h"
#include "SimulatedSharedFileList.h"
#include "SimulatedShell.h"

namespace platform::simulated {
namespace {

constexpr const char* programBundle = "/Applications/Orvenil.app";

const Layout& seeded(const Layout& layout) {
    ensureSeeded(layout, builtSimmac());
    return layout;
}

} // namespace

SimulatedServices::SimulatedServices(const Layout& layout, Messages& messages)
    : layout_(seeded(layout))
    , messages_(messages)
    , self_(layout_, programBundle)
    , files_(layout_)
    , preferences_(layout_)
    , system_(layout_, self_.processIdentifier())
    , pasteboard_(layout_)
    , workspace_(layout_, self_.processIdentifier())
    , appleScript_(layout_)
    , processInfo_(std::make_shared<SimulatedProcessInfo>(layout_, self_.processIdentifier())) {}

std::unique_ptr<Shell> SimulatedServices::newShell() {
    return std::make_unique<SimulatedShell>(layout_,
                                            [this](const std::string& reason) { messages_.log(reason); });
}

std::unique_ptr<SharedFileList> SimulatedServices::openSharedFileList(SharedFileListKind kind) {
    return std::make_unique<SimulatedSharedFileList>(layout_, kind);
}

} // namespace platform::simulated
