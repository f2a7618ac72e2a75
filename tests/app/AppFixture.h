#pragma once

#include "AppInspector.h"
#include "app/App.h"
#include "app/QtMessages.h"
#include "appcore/NamedIcons.h"
#include "support/FakeServices.h"
#include "support/FreshCommandState.h"

#include <QIcon>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace apptest {

// The command lines of the probes that run one.
namespace probeLines {
extern const std::string desktopIcons;
extern const std::string menuBar;
extern const std::string dockEdge;
extern const std::string hiddenFiles;
extern const std::string extensions;
extern const std::string sound;
extern const std::string microphone;
extern const std::string darkMode;
} // namespace probeLines

// Puts the fakes in the state where every Boolean probe answers `answer`.
void answerProbes(fakes::FakeServices& services, bool answer);

// The Dock probe answers this edge.
void answerDockEdge(fakes::FakeServices& services, const std::string& edge);

// An application object for one test. Qt keeps argc and argv, so they live as long as it does.
class TestApp {
public:
    class App& get() {
        return app_;
    }

private:
    int argc_ = 1;
    char name_[10] = "app_tests";
    char* argv_[2] = {name_, nullptr};
    class App app_ {
        argc_, argv_
    };
};

// Fresh fakes of a light macOS 14 whose probes all answer True, with the Dock at the bottom, and the
// application object before Opening.
class AppTest : public ::testing::Test {
protected:
    AppTest();

    class App& app() {
        return app_.get();
    }
    void build() { AppInspector::buildMenu(app()); }
    const App::Item& item(std::string_view property) { return AppInspector::property(app(), property); }

    // The privacy database exists and may be read, so Opening shows nothing of its own.
    void grantFullDiskAccess();

    fakes::FakeServices services;

private:
    fakes::FreshCommandState commandState_;
    TestApp app_;
};

// The fakes, with boxes and dialogs shown as the program shows them: real Qt boxes.
class BoxesShownWithQt final : public platform::ForwardingServices {
public:
    explicit BoxesShownWithQt(platform::Services& inner)
        : ForwardingServices(inner) {}

    platform::Messages& messages() override { return boxes_; }

private:
    QtMessages boxes_;
};

// While it lives, every Qt box that opens is closed at once, its buttons' captions recorded.
class BoxButtons {
public:
    BoxButtons();

    std::vector<std::vector<std::string>> shown; // one list per box, in the order they opened

private:
    QTimer poll_;
};

// What an icon shows, as an image (null for an empty icon).
QImage imageOf(const QIcon& icon);

// What a named icon shows once set on an item: the picture as loaded, or its colour negative.
QImage imageOf(NamedIcons::Accessor icon, bool inverted);

} // namespace apptest
