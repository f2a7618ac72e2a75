#pragma once

#include <string>

// Read-only questions about the current state of the system, asked each time the menu is built.
// Several answer True for the opposite of what their name says: each says what True means.
namespace ModuleOpen {

// True: desktop icons are shown (CreateDesktop does not exist).
bool isHiddenDesktop();
// True: the screen saver never starts by itself (idleTime is 0).
bool isDisableScreenSaver();
// True: the menu bar is always shown.
bool isHideMenubarIcons();
// True: the user's Library folder is hidden.
bool isShowLibrary();
// True: Finder hides hidden files.
bool isShowHiddenFiles();
// True: Finder does not show all file-name extensions.
bool isShowExtensionFilename();
// True: the sound output is muted.
bool isMuteSound();
// True: the dark appearance is on.
bool isDarkMode();
// True: the microphone's input volume is 0.
bool isMuteMicrophone();
// The Dock's screen edge as System Events names it ("bottom", "left", "right"); empty after an error.
std::string isDockOrientation();
// True: desktop widgets are shown.
bool isShowWidgets();
// True: Stage Manager is on.
bool isStageManagerEnabled();
// True: the last window-hiding pass hid at least one application that is still to be restored.
bool isHiddenApps();

} // namespace ModuleOpen
