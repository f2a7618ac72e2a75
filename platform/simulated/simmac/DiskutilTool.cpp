#include "Tool.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/Disks.h"
#include "platform/simulated/TextCase.h"

#include <optional>

namespace platform::simulated {
namespace {

// The parts of `partitionDisk DEVICE 1 GPT[Format] APFS NAME 100%|R`, the only layout simulated.
struct Partitioning {
    std::string identifier; // "disk4"
    std::string volumeName;
};

std::optional<Partitioning> partitioningOf(const std::vector<std::string>& arguments) {
    if (arguments.size() != 7 || !sameIgnoringCase(arguments[0], "partitionDisk") || arguments[2] != "1" ||
        !(sameIgnoringCase(arguments[3], "GPTFormat") || sameIgnoringCase(arguments[3], "GPT")) ||
        !sameIgnoringCase(arguments[4], "APFS") ||
        !(arguments[6] == "100%" || sameIgnoringCase(arguments[6], "R")))
        return std::nullopt;
    const std::string& device = arguments[1];
    return Partitioning{device.starts_with("/dev/") ? device.substr(5) : device, arguments[5]};
}

} // namespace

// `diskutil partitionDisk DEVICE 1 GPTFormat APFS NAME 100%`: one APFS volume over the whole of an
// attached RAM device, mounted under /Volumes. No other verb or layout is simulated.
int runDiskutil(ToolContext& context, const std::vector<std::string>& arguments) {
    const std::optional<Partitioning> partitioning = partitioningOf(arguments);
    if (!partitioning) {
        context.err
            << "Usage:  diskutil partitionDisk MountPoint|DiskIdentifier|DeviceNode [numberOfPartitions] "
               "[APM[Format]|MBR[Format]|GPT[Format]] [part1Format part1Name part1Size part2Format "
               "part2Name part2Size part3Format part3Name part3Size ...]\n";
        return 1;
    }
    const std::string& disk = partitioning->identifier;
    std::optional<std::string> mountPoint;
    try {
        mountPoint = formatApfs(context.layout, disk, partitioning->volumeName);
    } catch (const RuntimeError& error) {
        context.err << "Error: " << error.what() << "\n";
        return 1;
    }
    if (!mountPoint) {
        context.err << "Could not find disk: " << arguments[1] << "\n";
        return 1;
    }
    context.out << "Started partitioning on " << disk << "\n"
                << "Unmounting disk\n"
                << "Creating the partition map\n"
                << "Waiting for partitions to activate\n"
                << "Formatting " << disk << "s1 as APFS with name " << partitioning->volumeName << "\n"
                << "Mounting disk\n"
                << "Finished partitioning on " << disk << "\n";
    return 0;
}

} // namespace platform::simulated
