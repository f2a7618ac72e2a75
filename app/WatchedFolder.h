#pragma once

#include "platform/Descriptor.h"

#include <QString>
#include <filesystem>

// A folder as QFileSystemWatcher can be given it. Qt keeps file names as text, and a path whose bytes are no
// text in the file-name encoding does not come back whole: Qt 6 makes U+FFFD of each stray byte, so
// "caf\xe9" would name nothing. Such a folder is held open and given by its descriptor's name in
// /proc/self/fd, plain ASCII, which the watch follows to the very folder that was opened.
class WatchedFolder {
public:
    // An empty name when the folder cannot be opened (it is gone already).
    explicit WatchedFolder(const std::filesystem::path& folder);

    const QString& name() const { return name_; }

private:
    platform::Descriptor held_; // only for a name that Qt cannot keep
    QString name_;
};
