#include "about/UpdateCheck.h"

#include "about/OutsideText.h"
#include "commands/CommandRules.h"
#include "commands/Reachability.h"
#include "commands/Report.h"
#include "commands/Settings.h"
#include "platform/RuntimeError.h"

#include <chrono>
#include <string>

namespace UpdateCheck {
namespace {

constexpr std::chrono::seconds requestTimeout{10};
// The most of the server's text that the offer shows, in characters.
constexpr std::size_t shownVersionLength = 100;

// Offers the home page for a published version newer than the running one. The version is the server's
// text, compared as it came; the offer shows it tamed.
void offerDownload(const std::string& published, const std::string& local) {
    platform::Dialog dialog;
    dialog.icon = platform::DialogIcon::Note;
    dialog.message = "Une version plus récente (" + OutsideText::oneLine(published, shownVersionLength) +
                     ") est disponible.";
    dialog.explanation = "Vous utilisez actuellement la version " + local + ".";
    dialog.actionCaption = "Télécharger";
    dialog.cancelShown = true;
    if (platform::services().messages().showDialog(dialog) == platform::DialogButton::Action)
        platform::services().workspace().openURL(Settings::HomePageURL() + "/");
}

} // namespace

void check(std::int64_t major, std::int64_t minor, std::int64_t revision) {
    const std::string local =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
    if (!commands::isNetworkReachable()) {
        commands::box(
            "Aucune connexion Internet détectée. Vérifiez votre connexion avant de vérifier les mises à "
            "jour.");
        return;
    }
    try {
        // The status is not looked at: whatever body comes back is taken as the published version.
        const std::string published =
            commands::trimmed(platform::services().http().get(Settings::UpdateCheckURL(), requestTimeout));
        if (published.empty())
            commands::box("Impossible de récupérer la version distante. Réessayez plus tard.");
        else if (IsNewerVersion(published, local))
            offerDownload(published, local);
        else
            commands::box("Vous utilisez la dernière version disponible (" + local + ").");
    } catch (const platform::RuntimeError& error) {
        commands::box(std::string("Erreur lors de la vérification des mises à jour : ") + error.what());
    }
}

} // namespace UpdateCheck
