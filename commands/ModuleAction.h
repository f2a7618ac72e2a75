#pragma once

#include "platform/ProcessInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

// One command per settings action of the status menu. A toggle returns the state the setting is in
// afterwards (each says what True means), a Dock-edge command 1 on success and 0 on failure.
namespace ModuleAction {

// Finder and the user's Library folder.
bool HiddenDesktop();            // True: desktop icons are now hidden
bool ShowHiddenFilesCMD();       // True: Finder now shows hidden files
bool ShowExtensionFilenameCMD(); // True: Finder now shows all extensions
bool ShowLibraryCMD();           // True: the Library folder is now visible

// Menu bar, Dock, Stage Manager and widgets.
bool HideMenubarIcons();              // True: the menu bar is now always shown
bool AutohideDockCMD();               // True: the Dock is now always shown
std::int64_t DockOrientationBottom(); // 1: the Dock moved to the bottom edge
std::int64_t DockOrientationLeft();
std::int64_t DockOrientationRight();
bool ShowWidgetsCMD(); // True: widgets are to be shown
bool StageManager();   // True: Stage Manager is now on

// Sound, microphone, appearance and screen saver.
bool MuteSoundCMD();          // True: the sound output is now muted
bool MuteMicrophoneCMD();     // True: the input volume is now 0
bool DarkModeCMD();           // True: the dark appearance is now on
bool DisableScreenSaverCMD(); // True: the screen saver's delay is now 0
void ShowScreenSaverCMD();

// One-shot clean-up actions.
void EjectDiscs();
void emptyTrashCMD();
void EmptyClipboard();
void ClearRecentsItemsCMD();
void ClearHistoryCMD();
void CreateRAMDiskCMD();

// Display-sleep prevention and window hiding.
bool PreventDisplaySleepCMD(); // True: the display is now kept awake
bool HiddenWinApps();          // True: other applications' windows are now hidden

// Run-time state, alive for the life of the process.
extern std::shared_ptr<platform::Activity> activity;       // the display-sleep activity we hold, if any
extern bool Flag;                                          // True from a call that began an activity
extern std::shared_ptr<platform::ProcessInfo> ProcessInfo; // where activities are begun and ended
extern std::vector<std::int64_t> hiddenApps;               // pids the last hide pass hid

} // namespace ModuleAction
