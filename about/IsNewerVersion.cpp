/*
 * Compares two dotted version texts part by part as 64-bit numbers; the left-most part that
 * differs decides, and partsOf does the splitting.
 */
#include "about/UpdateCheck.h"
#include "commands/CommandRules.h"

#include <algorithm>
#include <vector>

namespace UpdateCheck {
namespace {

std::vector<std::int64_t> partsOf(std::string_view text) {
    std::vector<std::int64_t> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
        // When no dot is left, dot is npos, so the length runs past the end and substr takes the
        // rest of the text; a text with no dot still gives one part.
        parts.push_back(commands::truncatedToInt64(commands::numberFrom(text.substr(start, dot - start))));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

} // namespace

bool IsNewerVersion(std::string_view published, std::string_view local) {
    const std::vector<std::int64_t> remote = partsOf(published);
    const std::vector<std::int64_t> running = partsOf(local);
    // Example: "1.10" against "1.9" gives [1,10] and [1,9], and at index 1, 9 < 10 makes it newer;
    // "1.2" against "1.2.0" pads to equal and ends in false.
    for (std::size_t at = 0; at < std::max(remote.size(), running.size()); ++at) {
        const std::int64_t remoteValue = at < remote.size() ? remote[at] : 0;
        const std::int64_t runningValue = at < running.size() ? running[at] : 0;
        if (runningValue != remoteValue)
            return runningValue < remoteValue;
    }
    return false;
}

} // namespace UpdateCheck
