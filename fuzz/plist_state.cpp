// The simulated Mac's property lists and its state file are files anyone can damage: any bytes give a
// value or a RuntimeError naming the file, never a crash, and what is read writes back unchanged.
#include "Require.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/Plist.h"
#include "platform/simulated/PreferenceStore.h"
#include "platform/simulated/State.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace platform::simulated;
using fuzz::require;

const std::filesystem::path source = "fuzz.plist";

// One file per process for readFile, removed when the run ends.
class ScratchFile {
public:
    ScratchFile() {
        std::string folder = (std::filesystem::temp_directory_path() / "orvenil-fuzz-XXXXXX").string();
        require(mkdtemp(folder.data()) != nullptr, "a scratch folder can be made");
        folder_ = folder;
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    Layout layout() const { return Layout(folder_); }

    std::filesystem::path write(const std::string& bytes) const {
        const std::filesystem::path file = folder_ / "domain.plist";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return file;
    }

private:
    std::filesystem::path folder_;
};

bool threwRuntimeError(const auto& action) {
    try {
        action();
        return false;
    } catch (const platform::RuntimeError&) {
        return true;
    }
}

void checkState(const Plist& plist) {
    State state;
    if (threwRuntimeError([&] { state = stateFromPlist(plist, source); }))
        return;
    // What the simulated Mac writes back after reading must read as the same state.
    std::optional<State> again;
    if (threwRuntimeError(
            [&] { again = stateFromPlist(Plist::parse(toPlist(state).toBinary(), source), source); }))
        return;
    require(*again == state, "a state read writes back and reads again unchanged");
}

void checkParsed(const Plist& plist) {
    const std::string described = plist.describe();
    const Plist again = Plist::parse(plist.toBinary(), source);
    require(again.describe() == described, "a list read writes back and reads again unchanged");
    if (plist.kind() == Plist::Kind::Dictionary)
        checkState(plist);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile scratch;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::optional<Plist> parsed;
    threwRuntimeError([&] { parsed = Plist::parse(bytes, source); });
    if (parsed)
        checkParsed(*parsed);

    std::optional<Plist> domain;
    const bool damaged =
        threwRuntimeError([&] { domain = PreferenceStore(scratch.layout()).readFile(scratch.write(bytes)); });
    require(damaged || (domain && parsed && parsed->kind() == Plist::Kind::Dictionary &&
                        domain->describe() == parsed->describe()),
            "a preference file reads as its bytes parse, and only as a dictionary");
    return 0;
}
