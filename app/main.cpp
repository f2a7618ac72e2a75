#include "App.h"
#include "QuitOnSignal.h"
#include "SimulatedPlatform.h"

#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

int main(int argc, char** argv) {
    class App app(argc, argv);
    QTranslator frameworkTexts; // the French captions of the framework's own buttons ("Annuler")
    if (frameworkTexts.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&frameworkTexts);
    try {
        SimulatedPlatform platform;
        QuitOnSignal quitOnSignal;
        QTimer::singleShot(0, &app, [&app] { app.guarded([&app] { app.Event_Opening(); }); });
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvenil: %s\n", error.what());
        return 1;
    }
}
