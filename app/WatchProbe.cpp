/*
 * Tries a throwaway inotify watch on the folder to learn why the system would refuse one. Off
 * Linux it always answers none.
 */
#include "WatchProbe.h"

#include "platform/Descriptor.h"

#include <QFile>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif

namespace WatchProbe {

std::optional<std::string> refusal(const QString& folder) {
#ifdef Q_OS_LINUX
    const platform::Descriptor probe(::inotify_init1(IN_CLOEXEC));
    if (!probe.isOpen())
        return std::nullopt; // no instance to spare here, but Qt's watcher has its own: let it try
    if (::inotify_add_watch(probe.get(), QFile::encodeName(folder).constData(), IN_ONLYDIR | IN_CREATE) >= 0)
        return std::nullopt;
    // A missing or non-folder path counts as nothing to watch. ENOSPC names the watch limit, and
    // any other error reads as its strerror text.
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
        return std::nullopt;
    case ENOSPC:
        return "the user's inotify watches are used up (fs.inotify.max_user_watches)";
    default:
        return std::strerror(errno);
    }
#else
    (void)folder;
    return std::nullopt;
#endif
}

} // namespace WatchProbe
