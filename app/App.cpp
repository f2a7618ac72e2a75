#include "App.h"

#include "StatusItem.h"
#include "commands/ModuleAction.h"
#include "platform/Services.h"

#include <QMenu>
#include <QThread>
#include <filesystem>

namespace {

const char* const privacyPane = "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";

} // namespace

App::App(int& argc, char** argv)
    : QApplication(argc, argv) {
    setApplicationName(ProductName);
    setApplicationVersion(QStringLiteral("%1.%2.%3").arg(MajorVersion).arg(MinorVersion).arg(BugVersion));
    setQuitOnLastWindowClosed(false); // the About window is not the program
    connect(this, &QCoreApplication::aboutToQuit, this, [this] { guarded([this] { Event_Closing(); }); });
}

App::~App() {
    s.reset(); // the item goes before the menu it shows
}

bool App::Event_UnhandledException(const platform::RuntimeError&) {
    return true; // handled: nothing is shown and the program goes on
}

void App::clicked(const std::function<void()>& handler) {
    ++clicksRunning_;
    guarded(handler);
    if (--clicksRunning_ > 0 || replaced_.empty())
        return;
    // Released on a later turn of the event loop, once the menu the click came from has delivered it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (clicksRunning_ == 0)
                replaced_.clear();
        },
        Qt::QueuedConnection);
}

void App::Event_Opening() {
    if (!HasFullDiskAccess()) {
        platform::Dialog dialog;
        dialog.icon = platform::DialogIcon::Caution;
        dialog.message = "Accès complet au disque requis";
        dialog.explanation =
            "Pour assurer le bon fonctionnement de Orvenil, activez l’option « Accès complet au "
            "disque » dans les Réglages Système de macOS, puis relancez l’application.";
        dialog.actionCaption = "Ouvrir les Réglages";
        dialog.cancelShown = true;
        if (platform::services().messages().showDialog(dialog) == platform::DialogButton::Action)
            platform::services().workspace().openURL(privacyPane);
    }
    platform::services().system().transformToBackgroundApplication(); // a failure changes nothing we do
    buildMenu();
}

bool App::HasFullDiskAccess() {
    platform::Services& services = platform::services();
    if (!services.system().isAtLeast(10, 14))
        return true;
    const std::string path =
        services.system().environmentVariable("HOME") + "/Library/Application Support/com.apple.TCC/TCC.db";
    if (!services.files().exists(path)) {
        services.messages().log("⚠️ Impossible de trouver TCC.db à " + path);
        return false;
    }
    return services.files().isReadable(path);
}

void App::Event_Closing() {
    if (s) {
        s->hide();
        QThread::msleep(200);
        s.reset();
    }
    ModuleAction::activity.reset(); // dropped, not ended: the system ends it with the process
}

void App::Event_AppearanceChanged() {
    buildMenu();
}

class App& App() {
    return *static_cast<class App*>(QCoreApplication::instance());
}
