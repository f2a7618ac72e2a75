/*
 * Installs Qt's French base translations when they are found. A zero-delay timer then runs
 * Opening, guarded, once the event loop turns.
 */
#include "Startup.h"

#include "App.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>

Startup::Startup(class App& app) {
    if (frameworkTexts_.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&frameworkTexts_);
    QTimer::singleShot(0, &app, [&app] { app.guarded([&app] { app.Event_Opening(); }); });
}
