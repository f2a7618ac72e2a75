#include "Verbs.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/PreferenceStore.h"
#include "platform/simulated/RootItem.h"
#include "platform/simulated/StateStore.h"

#include <filesystem>
#include <optional>

namespace platform::simulated {
namespace {

const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

void showEntries(std::ostream& out, const char* title, const std::vector<SharedFileEntry>& entries) {
    out << title << ":" << (entries.empty() ? " none" : "") << "\n";
    for (const SharedFileEntry& entry : entries)
        out << "  " << entry.name << "  " << entry.path << "\n";
}

// Every preference file with its content; a damaged one is named and the others still shown.
void showPreferences(VerbContext& context) {
    context.out << "\nPreferences:\n";
    const PreferenceStore store(context.layout);
    for (const std::filesystem::path& file : store.domainFiles()) {
        context.out << "  " << std::filesystem::relative(file, context.layout.preferences()).string()
                    << " = ";
        try {
            const std::optional<Plist> values = store.readFile(file);
            std::string text = values ? values->describe() : "(gone)";
            for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 3))
                text.insert(at + 1, "  ");
            context.out << text << "\n";
        } catch (const RuntimeError& error) {
            context.out << "(" << error.what() << ")\n";
        }
    }
}

} // namespace

int runShow(VerbContext& context) {
    const State state = StateStore(context.layout).load();
    std::ostream& out = context.out;
    out << "Simulated Mac in " << context.layout.root().string() << "\n"
        << "macOS " << state.osVersion << "\n"
        << "Network reachable: " << yesNo(state.networkReachable) << "\n"
        << "Full disk access: " << yesNo(state.fullDiskAccess) << "\n"
        << "Brastel installed: "
        << yesNo(typeInRoot(context.layout, context.layout.applications() / "Brastel.app") ==
                 std::filesystem::file_type::directory)
        << "\n"
        << "Volume: output " << state.volume.outputVolume << ", output muted "
        << yesNo(state.volume.outputMuted) << ", input " << state.volume.inputVolume << "\n";

    out << "\nProcesses (identifier, name, policy, hidden, restarts, bundle):\n";
    for (const SimulatedProcess& process : state.processes)
        out << "  " << process.processIdentifier << "  " << process.name << "  "
            << policyName(process.activationPolicy) << "  " << yesNo(process.hidden) << "  "
            << process.restarts << "  " << process.bundle << "\n";

    out << "\nFailure rules:" << (state.failures.empty() ? " none" : "") << "\n";
    for (const FailureRule& rule : state.failures)
        out << "  " << rule.tool << " '" << rule.arguments << "' -> status " << rule.status << ", output '"
            << rule.output << "', error '" << rule.error << "'\n";

    out << "\n";
    showEntries(out, "Recent applications", state.recentApplications);
    showEntries(out, "Recent documents", state.recentDocuments);
    showEntries(out, "Recent servers", state.recentServers);
    showEntries(out, "Login items", state.loginItems);
    out << "Login item changes answer: " << state.loginItemsError << "\n";

    out << "\nDisks (identifier, sectors, ejectable, volume, mount point):"
        << (state.disks.empty() ? " none" : "") << "\n";
    for (const SimulatedDisk& disk : state.disks)
        out << "  " << disk.identifier << "  " << disk.sectors << "  " << yesNo(disk.ejectable) << "  "
            << disk.volumeName << "  " << disk.mountPoint << "\n";
    out << "Activities (identifier, process, options, reason):" << (state.activities.empty() ? " none" : "")
        << "\n";
    for (const ProcessActivity& activity : state.activities)
        out << "  " << activity.identifier << "  " << activity.processIdentifier << "  " << activity.options
            << "  " << activity.reason << "\n";
    out << "Pasteboard (change count " << state.pasteboardChangeCount
        << "):" << (state.pasteboardItems.empty() ? " empty" : "") << "\n";
    for (const std::string& item : state.pasteboardItems)
        out << "  " << item << "\n";
    out << "Hidden from Finder:" << (state.hiddenItems.empty() ? " nothing" : "") << "\n";
    for (const std::string& item : state.hiddenItems)
        out << "  " << item << "\n";
    out << "Opened URLs:" << (state.openedURLs.empty() ? " none" : "") << "\n";
    for (const std::string& url : state.openedURLs)
        out << "  " << url << "\n";
    out << "System beeps: " << state.beeps << "\n";
    showPreferences(context);
    return 0;
}

} // namespace platform::simulated
