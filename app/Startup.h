#pragma once

#include <QTranslator>

class App;

// How the program starts once its application object exists: the framework's own buttons speak French
// ("Annuler"), and Opening runs as soon as the event loop does.
class Startup final {
public:
    explicit Startup(class App& app);

    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

private:
    QTranslator frameworkTexts_;
};
