#pragma once

#include "app/App.h"
#include "app/StatusItem.h"

#include <QMenu>
#include <memory>
#include <string_view>
#include <vector>

// What a build left in the application object, as the tests see it.
class AppInspector {
public:
    static std::shared_ptr<StatusItem> statusItem(const class App& app) { return app.s; }
    static std::shared_ptr<QMenu> menu(const class App& app) { return app.m; }
    static const std::vector<std::shared_ptr<QAction>>& items(const class App& app) { return app.items; }
    static void buildMenu(class App& app) { app.buildMenu(); }

    // The item property of that name ("DockMenu", "sma" …), public or not.
    static const App::Item& property(const class App& app, std::string_view name);
};
