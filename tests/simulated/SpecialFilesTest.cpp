#include "ServicesFixture.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/AtomicFile.h"

#include <fstream>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <tuple>
#include <unistd.h>

// Something other than a regular file where the simulated Mac keeps a domain, its state, a bundle's list,
// its lock or the download history: every reader refuses it at once and names it, in the tools and in the
// program alike. A reader that waited on it would hang the test, which the suite's time limit then ends.
namespace {

namespace fs = std::filesystem;
using platform::simulated::Layout;

struct Kind {
    const char* name;
    void (*make)(const fs::path&);                // puts it where the file was
    std::string (*refusal)(const fs::path& file); // what the simulated Mac says of it
};

std::string notARegularFile(const fs::path& file) {
    return "Not a regular file: " + file.string();
}

// Bound where its path is short enough for a socket's address, then moved in place.
void makeSocket(const fs::path& file) {
    const simtest::TemporaryFolder folder;
    const fs::path bound = folder.path() / "socket";
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(bound.string().size(), sizeof address.sun_path);
    bound.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(socket); // the socket file stays
    fs::rename(bound, file);
}

const Kind notFiles[] = {
    {"Fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, notARegularFile},
    {"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
     [](const fs::path& file) {
         return "Link out of the simulated Mac: " + file.string() + " -> /dev/zero";
     }},
    {"Folder", [](const fs::path& file) { fs::create_directory(file); }, notARegularFile},
    {"Socket", makeSocket, notARegularFile},
};

// A file of any kind can be too large to be one the simulated Mac wrote: read, it is damaged.
const Kind overLarge = {
    "OverEightMiB",
    [](const fs::path& file) {
        std::ofstream(file) << "<?xml";
        fs::resize_file(file, 8 * 1024 * 1024 + 1);
    },
    [](const fs::path& file) { return "Damaged file, larger than 8 MiB: " + file.string(); }};

struct Place {
    const char* name;
    fs::path (*file)(const Layout&);
    std::vector<std::string> run; // simmac's arguments that read it
    const char* teller;
    void (*inProcess)(platform::Services&, const Layout&); // the program's own read of it, if it has one
};

const Place readPlaces[] = {
    {"GlobalDomain",
     [](const Layout& layout) { return layout.preferences() / ".GlobalPreferences.plist"; },
     {"sh", "-c", "defaults read -g AppleLocale"},
     "defaults",
     [](platform::Services& services, const Layout&) { services.system().isDarkAppearance(); }},
    {"StateFile",
     [](const Layout& layout) { return layout.stateFile(); },
     {"show"},
     "simmac",
     [](platform::Services& services, const Layout&) { services.workspace().runningApplications(); }},
    {"BundleList",
     [](const Layout& layout) { return layout.applications() / "Brastel.app" / "Contents" / "Info.plist"; },
     {"sh", "-c", "open -a Brastel"},
     "open",
     [](platform::Services& services, const Layout& layout) {
         services.workspace().launchApplication(layout.applications() / "Brastel.app", 0);
     }},
};

// Opened but never read whole: their size does not matter.
const Place openedPlaces[] = {
    {"LockFile",
     [](const Layout& layout) { return layout.lockFile(); },
     {"sh", "-c", "killall Finder"},
     "killall",
     [](platform::Services& services, const Layout&) { services.pasteboard().clearContents(); }},
    {"HistoryDatabase",
     [](const Layout& layout) { return layout.quarantineDatabase(); },
     {"sh", "-c",
      "sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 'DELETE FROM "
      "LSQuarantineEvent;'"},
     "sqlite3",
     nullptr},
};

using Case = std::tuple<Kind, Place>;

class NotAFile : public simtest::ServicesFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(NotAFile, IsRefusedAtOnceAndNamed) {
    const auto& [kind, place] = GetParam();
    const fs::path file = place.file(layout());
    fs::remove(file);
    kind.make(file);
    const std::string refusal = kind.refusal(file);

    const simtest::Answer answer = simtest::runSimmac(
        place.run, simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + layout().root().string()}));
    EXPECT_EQ(answer.status, 2);
    EXPECT_EQ(answer.error, std::string(place.teller) + ": " + refusal + "\n");
    if (place.inProcess == nullptr)
        return;
    EXPECT_EQ(failureOf([&] { place.inProcess(services(), layout()); }), refusal);
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

std::vector<Kind> readKinds() {
    std::vector<Kind> kinds(std::begin(notFiles), std::end(notFiles));
    kinds.push_back(overLarge);
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(Read, NotAFile,
                         ::testing::Combine(::testing::ValuesIn(readKinds()),
                                            ::testing::ValuesIn(readPlaces)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Opened, NotAFile,
                         ::testing::Combine(::testing::ValuesIn(notFiles), ::testing::ValuesIn(openedPlaces)),
                         caseName);

TEST(LargestReadableFile, IsReadWhole) {
    const simtest::TemporaryFolder folder;
    const Layout layout(folder.path());
    const fs::path file = folder.path() / "largest";
    const std::string content(platform::simulated::largestReadableFile, 'x');
    std::ofstream(file, std::ios::binary) << content;
    EXPECT_EQ(platform::simulated::readWholeFile(layout, file), content);
}

// The kernel's files say they hold nothing (size 0) and are made as they are read: the list of a
// process's mappings, with enough of them, is a file that outgrows the limit after its size was checked,
// as one that a writer extends while it is read does, but every time.
TEST(LargestReadableFile, OneThatGrowsPastItWhileReadIsRefused) {
    const long page = ::sysconf(_SC_PAGESIZE);
    constexpr std::size_t mappings = 24 * 1024; // some 600 bytes each in the list
    void* const area = ::mmap(nullptr, mappings * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    // Neighbours that differ are never merged into one mapping.
    for (std::size_t each = 0; each < mappings; each += 2)
        ASSERT_EQ(::mprotect(static_cast<char*>(area) + each * page, page, PROT_READ), 0);
    const Layout layout("/proc/self");
    const fs::path file = "/proc/self/smaps";
    try {
        platform::simulated::readWholeFile(layout, file);
        ADD_FAILURE() << "read it whole";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.what(), "Damaged file, larger than 8 MiB: " + file.string());
    }
    ::munmap(area, mappings * page);
}

} // namespace
