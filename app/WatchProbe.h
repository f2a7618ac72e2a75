#pragma once

#include <QString>
#include <optional>
#include <string>

// Whether the system would take a watch on a folder now, asked with a watch of our own that goes at once.
// QFileSystemWatcher tells only that a path failed, and warns on standard error at every try: asking here
// gives the reason, and keeps the retries quiet.
namespace WatchProbe {

// Why a watch on the folder would be refused now; none when it would be taken, when there is no folder to
// watch, or when this system cannot tell.
std::optional<std::string> refusal(const QString& folder);

} // namespace WatchProbe
