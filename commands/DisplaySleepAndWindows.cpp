#include "ActivateScript.h"
#include "ModuleAction.h"
#include "ModuleOpen.h"
#include "Report.h"
#include "platform/RuntimeError.h"
#include "platform/Services.h"

#include <algorithm>
#include <string>

namespace ModuleAction {

std::shared_ptr<platform::Activity> activity;
bool Flag = false;
std::shared_ptr<platform::ProcessInfo> ProcessInfo;
std::vector<std::int64_t> hiddenApps;

namespace {

using commands::log;

bool isRecorded(std::int64_t processIdentifier) {
    return std::find(hiddenApps.begin(), hiddenApps.end(), processIdentifier) != hiddenApps.end();
}

// Ends the activity we hold, if any, through the object it was begun on.
void endHeldActivity() {
    if (!activity)
        return;
    ProcessInfo->endActivity(*activity);
    activity.reset();
}

bool qualifiesForHiding(const platform::RunningApplication& application,
                        const platform::RunningApplication& self) {
    return application.activationPolicy == platform::ActivationPolicy::Regular &&
           application.processIdentifier != self.processIdentifier;
}

bool hidePass(platform::Workspace& workspace, const platform::RunningApplication& self,
              const std::vector<platform::RunningApplication>& running) {
    log("========== MASQUAGE ==========");
    hiddenApps.clear();
    for (const auto& application : running) {
        if (!qualifiesForHiding(application, self))
            continue;
        // Applications the user had hidden already stay hidden when we restore.
        if (!application.hidden)
            hiddenApps.push_back(application.processIdentifier);
        workspace.hide(application.processIdentifier);
    }
    log("Total apps masquées : " + std::to_string(hiddenApps.size()));
    return true;
}

void restore(const platform::RunningApplication& application) {
    if (!isRecorded(application.processIdentifier) ||
        application.activationPolicy != platform::ActivationPolicy::Regular)
        return;
    const std::string& name = application.localizedName;
    // Finder and the Dock are never brought forward, and an empty name cannot be addressed.
    if (name.empty() || name == "Finder" || name == "Dock")
        return;
    platform::AppleScriptErrorInfo error;
    if (platform::services().appleScript().execute(commands::activateScript(name), error)) {
        log("✅ Restauré : " + name);
        return;
    }
    const auto message = error.find("NSAppleScriptErrorMessage");
    log("⚠️ Échec restauration : " + name + " — " +
        (message == error.end() ? std::string() : message->second));
}

bool restorePass(const std::vector<platform::RunningApplication>& running) {
    log("========== RESTAURATION ==========");
    for (const auto& application : running) {
        try {
            restore(application);
        } catch (const platform::RuntimeError& error) {
            log(std::string("Erreur restauration : ") + error.what());
        }
    }
    hiddenApps.clear();
    log("Restauration terminée");
    return false;
}

} // namespace

bool PreventDisplaySleepCMD() {
    auto& services = platform::services();
    if (!services.system().isAtLeast(10, 9)) {
        commands::box("Cette fonctionnalité nécessite macOSX 10.9 et sup.");
        return false;
    }
    Flag = !Flag;
    if (!Flag) {
        endHeldActivity();
        return false;
    }
    // A menu rebuild resets Flag while an activity may still run: end it rather than lose its
    // token, or the display could never sleep again until we quit.
    endHeldActivity();
    ProcessInfo = services.processInfo();
    activity = ProcessInfo->beginActivity(platform::ActivityIdleDisplaySleepDisabled, "Running Work");
    return true;
}

bool HiddenWinApps() {
    auto& workspace = platform::services().workspace();
    const auto self = workspace.currentApplication();
    const auto running = workspace.runningApplications();
    return hiddenApps.empty() ? hidePass(workspace, self, running) : restorePass(running);
}

} // namespace ModuleAction

bool ModuleOpen::isHiddenApps() {
    return !ModuleAction::hiddenApps.empty();
}
