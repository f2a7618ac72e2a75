#include "ApplicationBundle.h"

#include "AtomicFile.h"

#include <filesystem>
#include <optional>

namespace platform::simulated {

SimulatedProcess processOfBundle(const Layout& layout, const std::string& bundle) {
    SimulatedProcess process;
    process.bundle = bundle;
    process.name = std::filesystem::path(bundle).stem().string();
    const std::filesystem::path infoFile = layout.fromMacPath(bundle) / "Contents" / "Info.plist";
    const std::optional<std::string> bytes = readWholeFile(layout, infoFile);
    if (!bytes)
        return process;
    const Plist info = Plist::parse(*bytes, infoFile);
    if (const auto executable = info.get("CFBundleExecutable");
        executable && executable->kind() == Plist::Kind::String)
        process.name = executable->toString();
    const auto flag = [&](const char* key) {
        const auto value = info.get(key);
        return value && value->kind() == Plist::Kind::Boolean && value->toBool();
    };
    if (flag("LSUIElement"))
        process.activationPolicy = ActivationPolicy::Accessory;
    if (flag("LSBackgroundOnly"))
        process.activationPolicy = ActivationPolicy::Prohibited;
    return process;
}

} // namespace platform::simulated
