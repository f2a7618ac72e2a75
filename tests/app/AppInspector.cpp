/*
 * Maps a name to one of App's Item members through a table of pointers to members, so a test can
 * name a menu item by a string and get a reference to that object's own Item back.
 */
#include "AppInspector.h"

#include <stdexcept>
#include <string>
#include <utility>

const App::Item& AppInspector::property(const class App& app, std::string_view name) {
    // Built once, on the first call; each row pairs a name with a pointer to member, applied to
    // the given app by .* below, so an Item member a test must reach needs a row here.
    static const std::pair<std::string_view, App::Item App::*> properties[] = {
        {"OpenBrastelMenu", &App::OpenBrastelMenu},
        {"MaskedApps", &App::MaskedApps},
        {"MaskDesktopIconsMenu", &App::MaskDesktopIconsMenu},
        {"MaskMenubar", &App::MaskMenubar},
        {"DockMenu", &App::DockMenu},
        {"EmptyClipboardMenu", &App::EmptyClipboardMenu},
        {"EmptyTrashMenu", &App::EmptyTrashMenu},
        {"ClearRecentsItemsMenu", &App::ClearRecentsItemsMenu},
        {"ClearHistoryMenu", &App::ClearHistoryMenu},
        {"ShowLibraryMenu", &App::ShowLibraryMenu},
        {"ShowHiddenFilesMenu", &App::ShowHiddenFilesMenu},
        {"ShowFilesExtMenu", &App::ShowFilesExtMenu},
        {"ShowStageManager", &App::ShowStageManager},
        {"DisplayWidgets", &App::DisplayWidgets},
        {"MuteMenu", &App::MuteMenu},
        {"MuteMicroMenu", &App::MuteMicroMenu},
        {"CreateRAMDiskMenu", &App::CreateRAMDiskMenu},
        {"EjectDisksMenu", &App::EjectDisksMenu},
        {"DarkModeMenu", &App::DarkModeMenu},
        {"ScreenSaverMenu", &App::ScreenSaverMenu},
        {"DisableScreenSaverMenu", &App::DisableScreenSaverMenu},
        {"PreventDisplaySleep", &App::PreventDisplaySleep},
        {"AboutMenu", &App::AboutMenu},
        {"QuitMenu", &App::QuitMenu},
        {"sma", &App::sma},
        {"smb", &App::smb},
        {"smc", &App::smc},
    };
    // Exact, case-sensitive comparison, row by row; with 27 rows a lookup makes at most 27
    // comparisons.
    for (const auto& [each, member] : properties) {
        if (each == name)
            return app.*member;
    }
    // An unknown or misspelt name such as "dockmenu" ends here, so the test fails with the name in
    // its message instead of reading a wrong member.
    throw std::invalid_argument("no item property " + std::string(name));
}
