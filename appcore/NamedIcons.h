#pragma once

#include <QImage>
#include <memory>

// The images that ship with the program, each loaded by its name on first use and kept for the life of the
// process. A lookup that finds nothing leaves the name to be looked up again next time.
namespace NamedIcons {

using Picture = std::shared_ptr<const QImage>;

// Every name, in one list: X(name).
#define ORVENIL_NAMED_ICONS(X)                                                                               \
    X(menubaricon20)                                                                                         \
    X(brastel_16x16)                                                                                         \
    X(clipboard)                                                                                             \
    X(trash_empty)                                                                                           \
    X(clear_recents)                                                                                         \
    X(clear_history)                                                                                         \
    X(ramdisk)                                                                                               \
    X(eject_disk)                                                                                            \
    X(show_screensaver)                                                                                      \
    X(dock_icon)                                                                                             \
    X(Dock_Align_Down)                                                                                       \
    X(Dock_Align_Left)                                                                                       \
    X(Dock_Align_Right)                                                                                      \
    X(dock_masked)                                                                                           \
    X(about_brastel)                                                                                         \
    X(logout_exit)                                                                                           \
    X(Orvenil_x32)                                                                                           \
    X(macwindow_hidden)                                                                                      \
    X(macwindow_nohidden)                                                                                    \
    X(show_desktop_icons)                                                                                    \
    X(hide_desktop_icons)                                                                                    \
    X(show_menubar)                                                                                          \
    X(hide_menubar)                                                                                          \
    X(Library_hidden)                                                                                        \
    X(Library_nohidden)                                                                                      \
    X(HideHiddenFiles)                                                                                       \
    X(ShowHiddenFiles)                                                                                       \
    X(txt_noFileExtension)                                                                                   \
    X(txt_file_extension)                                                                                    \
    X(Stage_Manager_On)                                                                                      \
    X(Stage_Manager_Off)                                                                                     \
    X(hide_widgets)                                                                                          \
    X(show_widgets)                                                                                          \
    X(speaker_muted)                                                                                         \
    X(speaker_sound)                                                                                         \
    X(microphone_muted)                                                                                      \
    X(microphone_On)                                                                                         \
    X(dark_mode_On)                                                                                          \
    X(dark_mode_Off)                                                                                         \
    X(screensaver_disabled)                                                                                  \
    X(screensaver_enabled)                                                                                   \
    X(Caffeine_On)                                                                                           \
    X(Caffeine_Off)

// One accessor per name: the cached picture, or none when the image could not be loaded.
#define ORVENIL_DECLARE_NAMED_ICON(name) Picture name();
ORVENIL_NAMED_ICONS(ORVENIL_DECLARE_NAMED_ICON)
#undef ORVENIL_DECLARE_NAMED_ICON

// An accessor, as the menu tables hold them.
using Accessor = Picture (*)();

// Where the images are looked up; tests point it at a folder of their own. The default is the program's
// embedded resources (":/icons").
void setFolder(const QString& folder);

// How many times an image was read from the folder, for the cache's tests.
int lookups();

} // namespace NamedIcons
