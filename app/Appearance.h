#pragma once

#include "WatchedFolder.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <vector>

// The light or dark appearance of the application's own windows and menus.
namespace Appearance {

// Gives the application the dark palette, or the standard one.
void follow(bool dark);

} // namespace Appearance

// Watches the folder where the system keeps its appearance setting and tells the application when the
// appearance flips: one switch, one rebuild, whatever else is written beside it. Preferences are replaced by
// rename, so the folder is watched, not the file. The folder itself may be replaced too (a reset swaps the
// whole root, a folder is removed and made again, or made only later), so every folder from the root's
// parent down to it is watched as well, or, while the root's parent is missing, the nearest folder above it
// that exists: when one of them changes the watch is set up again on whatever now stands at those paths.
// The appearance is compared once changes have settled, and only on a Mac that stands whole: one being
// removed, file by file in whatever order, has no appearance to follow, nor a menu to build. A folder the
// system will not watch (its watches used up) is looked at every second instead, until it can be watched.
// Each item takes its icon from the appearance of the moment it is made, so a build whose icons show
// another appearance than the one it was made for is followed by one more.
class AppearanceWatch final : public QObject {
    Q_OBJECT
public:
    // `preferencesFolder` lies inside `root`; neither needs to exist yet. `macStands` tells whether a whole
    // simulated Mac stands at the root at this moment.
    AppearanceWatch(const std::filesystem::path& root, const std::filesystem::path& preferencesFolder,
                    std::function<bool()> macStands);

private:
    void arm();
    // While a folder cannot be watched: sets the watch up again once it can be, and compares.
    void lookAgain();
    // Something moved: compares once things have been quiet for a moment.
    void changed();
    // Rebuilds when the appearance is not the one last followed, or the last build did not show it alone.
    void check();

    std::vector<std::filesystem::path> folders_; // from "/" down to the preferences folder
    std::size_t root_ = 0;                       // the root's place in folders_
    std::vector<WatchedFolder> watched_;         // a run of folders_, as they stood when last set up
    QString preferences_;                        // the preferences folder's name in watched_, if it is there
    QFileSystemWatcher watcher_;
    std::function<bool()> macStands_;
    QTimer settle_;           // runs check() once the changes have stopped for a moment
    QElapsedTimer unsettled_; // since the first change that settle_ waits on
    QStringList unwatched_;   // folders the system refused to watch, by their names in watched_
    QTimer look_;             // runs lookAgain() while there are any
    bool toldWhyUnwatched_ = false;
    bool lastBuildMixed_ = false; // its icons showed an appearance other than dark_
    bool dark_;
};
