#include "CommandRules.h"
#include "ModuleAction.h"
#include "Report.h"
#include "platform/RuntimeError.h"
#include "platform/Services.h"

#include <optional>
#include <utility>

namespace ModuleAction {
namespace {

using commands::box;
using commands::log;

constexpr auto ejectLine =
    R"(osascript -e 'tell application "Finder" to eject (every disk whose ejectable is true)')";
constexpr auto clearHistoryLine = "sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 "
                                  "'DELETE FROM LSQuarantineEvent;'";
constexpr auto ramDiskLine =
    "diskutil partitionDisk $(hdiutil attach -nomount ram://512000) 1 GPTFormat APFS 'RAMDisk' '100%'";

// The recent applications, documents and servers.
constexpr platform::SharedFileListKind recentLists[] = {platform::SharedFileListKind::RecentApplications,
                                                        platform::SharedFileListKind::RecentDocuments,
                                                        platform::SharedFileListKind::RecentServers};

platform::ShellRun runOnNewShell(const char* commandLine) {
    return platform::services().newShell()->run(commandLine);
}

platform::Dialog ramDiskWarning() {
    platform::Dialog dialog;
    dialog.icon = platform::DialogIcon::Caution;
    dialog.message = "Lisez attentivement ce qui suit :";
    dialog.explanation = "La mémoire RAM est volatile. En cas d'éjection ou démontage du disque virtuel, "
                         "redémarrage ou coupure d'alimentation du Mac, toutes les données qu'elle contient "
                         "seront définitivement et irrémédiablement perdues.";
    dialog.actionCaption = "J'ai compris";
    dialog.cancelShown = false;
    return dialog;
}

// Removes the first item until the list is empty or stops shrinking: an item the system refuses to
// remove would otherwise keep us here for ever.
void emptyList(platform::SharedFileList& list) {
    auto items = list.snapshot();
    while (!items.empty()) {
        list.remove(items.front());
        auto next = list.snapshot();
        if (next.size() >= items.size())
            return;
        items = std::move(next);
    }
}

} // namespace

void EmptyClipboard() {
    if (platform::services().pasteboard().clearContents() != 0)
        log("Presse-papier vidé");
    else
        log("Impossible de vider le presse-papier");
}

void emptyTrashCMD() {
    try {
        auto& files = platform::services().files();
        const auto trash = files.specialFolder(platform::SpecialFolder::Trash);
        if (!trash || !files.exists(*trash)) {
            box("Corbeille introuvable.");
            return;
        }
        // Last entry first; a deletion that fails leaves its entry and the pass goes on. An error goes on
        // too, so that what can go goes (emptying the Trash is how a full disk gets room back); the first
        // one is told once every entry was tried.
        const auto entries = files.entries(*trash);
        std::optional<platform::RuntimeError> failure;
        for (auto position = entries.size(); position >= 1; --position) {
            try {
                files.remove(entries[position - 1]);
            } catch (const platform::RuntimeError& error) {
                if (!failure)
                    failure = error;
            }
        }
        if (failure)
            throw *failure;
        log("Corbeille vidée avec succès.");
    } catch (const platform::RuntimeError& error) {
        box(std::string("Impossible de vider la Corbeille ! Erreur : ") + error.what());
    }
}

void ClearRecentsItemsCMD() {
    for (const auto kind : recentLists)
        emptyList(*platform::services().openSharedFileList(kind));
}

void ClearHistoryCMD() {
    const auto run = runOnNewShell(clearHistoryLine);
    if (run.status == 0)
        box("Historique supprimé avec succès !");
    else
        box(commands::withStatus("Erreur : Impossible de vider l'historique des téléchargements ! ",
                                 run.status, commands::StatusForm::Appended));
}

void EjectDiscs() {
    const auto run = runOnNewShell(ejectLine);
    if (run.status != 0)
        box(commands::withStatus("Erreur : Impossible d'éjecter les disques amovibles ! ", run.status,
                                 commands::StatusForm::ExitCodeAtEnd));
}

void CreateRAMDiskCMD() {
    const auto run = runOnNewShell(ramDiskLine);
    if (run.status != 0)
        throw platform::RuntimeError("Une erreur est intervenue lors de la création du disque virtuel !",
                                     run.errorCode);
    platform::services().messages().showDialog(ramDiskWarning());
}

} // namespace ModuleAction
