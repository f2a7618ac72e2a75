#include "TemporaryMac.h"

#include "platform/RuntimeError.h"
#include "platform/simulated/PreferenceStore.h"
#include "platform/simulated/Seed.h"
#include "platform/simulated/SimulatedShell.h"

#include <cstdlib>
#include <filesystem>

namespace bench {
namespace {

std::string temporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvenil-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw platform::RuntimeError("Cannot make a temporary folder");
    return pattern;
}

} // namespace

TemporaryMac::TemporaryMac()
    : folder_(temporaryFolder())
    , layout_(std::filesystem::path(folder_) / "mac") {
    platform::simulated::ensureSeeded(layout_, platform::simulated::builtSimmac());
}

TemporaryMac::~TemporaryMac() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void TemporaryMac::setDark(bool dark) const {
    using namespace platform::simulated;
    PreferenceStore store(layout_);
    if (dark)
        store.write("NSGlobalDomain", "AppleInterfaceStyle", Plist::string("Dark"), PreferenceScope::AnyHost);
    else
        store.remove("NSGlobalDomain", "AppleInterfaceStyle", PreferenceScope::AnyHost);
}

std::vector<std::string> TemporaryMac::shellEnvironment() const {
    return platform::simulated::SimulatedShell::environmentFor(layout_);
}

} // namespace bench
