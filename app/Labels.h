/*
 * Pairs each menu title with a named icon accessor in constexpr values. The menu builder's rows
 * and the click handler's toggle table both take from these values, so a toggle shows the same
 * pair after a rebuild as after a click. A label's icon name need not match its title's verb:
 * hideDesktopIcons carries show_desktop_icons. One-shot items and fixed items have a single label,
 * while each toggle has two.
 */
#pragma once

#include "appcore/NamedIcons.h"

// What an item shows: its title and the named icon paired with it. The toggles have two, one per state;
// the menu builder and the click handler pick between the same pairs.
struct Label {
    // Callers convert the title with QString::fromUtf8, so accented text must be stored as UTF-8
    // in the source.
    const char* title;
    // Callers invoke it as label.icon() when an item is built or relabelled, so the icon is
    // fetched at that moment, not when the constant is made.
    NamedIcons::Accessor icon;
};

namespace Labels {
using namespace NamedIcons;

// The builder marks this row IconAsLoaded, so its icon is set as loaded and never inverted.
inline constexpr Label openBrastel{"Ouvrir Brastel", brastel_16x16};
inline constexpr Label restoreWindows{"Restaurer les fenêtres masquées", macwindow_hidden};
inline constexpr Label hideWindows{"Masquer les fenêtres", macwindow_nohidden};
inline constexpr Label hideDesktopIcons{"Masquer les icônes du Bureau", show_desktop_icons};
inline constexpr Label showDesktopIcons{"Afficher les icônes du Bureau", hide_desktop_icons};
inline constexpr Label hideMenubar{"Masquer la barre des menus", show_menubar};
inline constexpr Label showMenubar{"Afficher la barre des menus", hide_menubar};
// This is the title of item 5, which carries the Dock submenu. Clicking that item itself does
// nothing.
inline constexpr Label dock{"Dock", dock_icon};
inline constexpr Label emptyClipboard{"Vider le presse-papiers", clipboard};
inline constexpr Label emptyTrash{"Vider la corbeille", trash_empty};
inline constexpr Label clearRecents{"Vider les éléments récents", clear_recents};
inline constexpr Label clearHistory{"Vider l'historique de téléchargement", clear_history};
inline constexpr Label showLibrary{"Afficher mon dossier Bibliothèque", Library_hidden};
inline constexpr Label hideLibrary{"Masquer mon dossier Bibliothèque", Library_nohidden};
inline constexpr Label showHiddenFiles{"Afficher les fichiers cachés", HideHiddenFiles};
inline constexpr Label hideHiddenFiles{"Masquer les fichiers cachés", ShowHiddenFiles};
inline constexpr Label showExtensions{"Afficher les extensions de fichiers", txt_noFileExtension};
inline constexpr Label hideExtensions{"Masquer les extensions de fichiers", txt_file_extension};
inline constexpr Label stageManagerOff{"Désactiver Stage Manager", Stage_Manager_On};
inline constexpr Label stageManagerOn{"Activer Stage Manager", Stage_Manager_Off};
inline constexpr Label hideWidgets{"Masquer les widgets", hide_widgets};
inline constexpr Label showWidgets{"Afficher les widgets", show_widgets};
inline constexpr Label unmute{"Rétablir le son", speaker_muted};
inline constexpr Label mute{"Couper le son", speaker_sound};
inline constexpr Label microphoneOn{"Allumer le micro", microphone_muted};
inline constexpr Label microphoneOff{"Couper le micro", microphone_On};
// Used by one-shot items, which keep this title whatever their command does.
inline constexpr Label ramDisk{"Créer un nouveau disque virtuel", ramdisk};
inline constexpr Label ejectDisks{"Éjecter les disques", eject_disk};
inline constexpr Label darkModeOff{"Désactiver le mode sombre", dark_mode_On};
inline constexpr Label darkModeOn{"Activer le mode sombre", dark_mode_Off};
inline constexpr Label screenSaver{"Afficher l'économiseur d'écran", show_screensaver};
inline constexpr Label screenSaverOn{"Activer l'économiseur d'écran", screensaver_disabled};
inline constexpr Label screenSaverOff{"Désactiver l'économiseur d'écran", screensaver_enabled};
// The builder always starts item 21 with this label. After that, clicks switch it between
// allowSleep and blockSleep through the toggle table.
inline constexpr Label blockSleep{"Bloquer la mise en veille auto.", Caffeine_Off};
inline constexpr Label allowSleep{"Autoriser la mise en veille auto.", Caffeine_On};
inline constexpr Label about{"À propos de Orvenil", about_brastel};
// closeCutShortMenu adds this last row again, so a menu cut short still ends with it.
inline constexpr Label quit{"Quitter", logout_exit};

// The Dock submenu.
inline constexpr Label alignBottom{"Aligner en bas", Dock_Align_Down};
inline constexpr Label alignLeft{"Aligner à gauche", Dock_Align_Left};
inline constexpr Label alignRight{"Aligner à droite", Dock_Align_Right};
// Item 27 is always built with this title. Clicks then switch it between this title and showDock
// through a toggle row without an icon target.
inline constexpr Label hideDock{"Masquer le Dock", dock_masked};
inline constexpr Label showDock{"Afficher le Dock", dock_masked}; // the icon never changes

} // namespace Labels
