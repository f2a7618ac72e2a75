/*
 * Gives Qt the folder's own name when its bytes survive decoding and re-encoding. Otherwise it
 * gives a held descriptor's /proc path.
 */
#include "WatchedFolder.h"

#include <QFile>
#include <fcntl.h>

WatchedFolder::WatchedFolder(const std::filesystem::path& folder) {
    const QByteArray bytes(folder.c_str());
    name_ = QFile::decodeName(bytes);
    if (QFile::encodeName(name_) == bytes)
        return;
    held_ = platform::Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    name_ = held_.isOpen() ? QStringLiteral("/proc/self/fd/%1").arg(held_.get()) : QString();
}
