#include "Tool.h"
#include "platform/simulated/Disks.h"

#include <charconv>
#include <optional>

namespace platform::simulated {
namespace {

constexpr const char* ramScheme = "ram://";

// The sector count of a "ram://N" image, or none when it names no RAM device.
std::optional<std::int64_t> ramSectors(const std::string& image) {
    if (!image.starts_with(ramScheme))
        return std::nullopt;
    const std::string count = image.substr(std::string(ramScheme).size());
    std::int64_t sectors = 0;
    const char* end = count.data() + count.size();
    const auto parsed = std::from_chars(count.data(), end, sectors);
    if (count.empty() || parsed.ec != std::errc() || parsed.ptr != end || sectors <= 0)
        return std::nullopt;
    return sectors;
}

// hdiutil lines up what it prints in tab-separated columns padded with blanks.
std::string padded(const std::string& text, std::size_t width) {
    return text + std::string(text.size() < width ? width - text.size() : 0, ' ');
}

} // namespace

// `hdiutil attach -nomount ram://SECTORS`: attaches a new RAM device and prints its device node. No
// other verb, option or image is simulated.
int runHdiutil(ToolContext& context, const std::vector<std::string>& arguments) {
    if (arguments.size() != 3 || arguments[0] != "attach" || arguments[1] != "-nomount") {
        context.err << "Usage: hdiutil <verb> <options>\n"
                       "<verb> is one of the following:\n"
                       "attach\n";
        return 1;
    }
    const std::optional<std::int64_t> sectors = ramSectors(arguments[2]);
    if (!sectors) {
        context.err << "hdiutil: attach failed - "
                    << (arguments[2].starts_with(ramScheme) ? "Invalid argument"
                                                            : "No such file or directory")
                    << "\n";
        return 1;
    }
    const std::string device = "/dev/" + attachRamDisk(context.layout, *sectors);
    context.out << padded(device, 20) << "\t" << padded("", 32) << "\t\n";
    return 0;
}

} // namespace platform::simulated
