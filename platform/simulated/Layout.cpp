/*
 * Builds every path of one simulated Mac from a single root, without touching disk.
 * fromEnvironment reads three variables, treats empty ones as unset, and hands them to
 * resolveRoot, which picks the root in a fixed order. The constructor makes that root absolute and
 * normalised and refuses a colon. Each path getter appends fixed parts to another (home, then
 * library, then preferences), so changing one moves every path below it. fromMacPath maps an
 * absolute macOS path to a place inside the root.
 */
#include "Layout.h"

#include "platform/RuntimeError.h"

#include <cstdlib>

namespace platform::simulated {
namespace {

// An empty value counts as unset, so `ORVENIL_SIMULATED_MAC=` falls through to the XDG and HOME
// rule instead of naming a root of "".
std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

} // namespace

Layout Layout::fromEnvironment() {
    return Layout(resolveRoot(environmentVariable("ORVENIL_SIMULATED_MAC"),
                              environmentVariable("XDG_STATE_HOME"), environmentVariable("HOME")));
}

std::filesystem::path Layout::resolveRoot(const std::optional<std::string>& simulatedMac,
                                          const std::optional<std::string>& xdgStateHome,
                                          const std::optional<std::string>& home) {
    // resolveRoot can also be called directly, so an empty string is checked here as well as in
    // environmentVariable.
    if (simulatedMac && !simulatedMac->empty())
        return std::filesystem::absolute(*simulatedMac);
    std::filesystem::path stateHome;
    // A relative HOME is skipped just like a relative XDG_STATE_HOME. Example:
    // XDG_STATE_HOME="state" with HOME="/home/u" gives /home/u/.local/state/orvenil/simulated-mac.
    if (xdgStateHome && std::filesystem::path(*xdgStateHome).is_absolute())
        stateHome = *xdgStateHome;
    else if (home && std::filesystem::path(*home).is_absolute())
        stateHome = std::filesystem::path(*home) / ".local" / "state";
    else
        throw RuntimeError(
            "Cannot place the simulated Mac: set ORVENIL_SIMULATED_MAC, XDG_STATE_HOME or HOME");
    return stateHome / "orvenil" / "simulated-mac";
}

// A relative root is made absolute against the working directory at construction time, so a later
// chdir does not move it.
Layout::Layout(std::filesystem::path root)
    : root_(std::filesystem::absolute(root).lexically_normal()) {
    // "/a/b/" normalises to "/a/b/": drop the empty last part so every path below reads the same.
    if (!root_.has_filename() && root_.has_parent_path() && root_ != root_.root_path())
        root_ = root_.parent_path();
    // The tools folder is the shell's whole PATH, which a colon would cut in two.
    if (root_.string().find(':') != std::string::npos)
        throw RuntimeError("The simulated Mac's root cannot hold a colon (':'): " + root_.string());
}

// Both identities are constants, so the same names come out for every root and every run.
std::string Layout::userName() {
    return "user";
}

std::string Layout::hostIdentifier() {
    return "5E0F2C1A-7B3D-4E69-9A8C-3D21F0B4C6E7";
}

std::filesystem::path Layout::home() const {
    return root_ / "Users" / userName();
}

std::filesystem::path Layout::library() const {
    return home() / "Library";
}

std::filesystem::path Layout::preferences() const {
    return library() / "Preferences";
}

std::filesystem::path Layout::byHostPreferences() const {
    return preferences() / "ByHost";
}

std::filesystem::path Layout::trash() const {
    return home() / ".Trash";
}

std::filesystem::path Layout::tccDatabase() const {
    return library() / "Application Support" / "com.apple.TCC" / "TCC.db";
}

std::filesystem::path Layout::quarantineDatabase() const {
    return preferences() / "com.apple.LaunchServices.QuarantineEventsV2";
}

std::filesystem::path Layout::applications() const {
    return root_ / "Applications";
}

std::filesystem::path Layout::coreServices() const {
    return root_ / "System" / "Library" / "CoreServices";
}

std::filesystem::path Layout::simmacFolder() const {
    return root_ / "simmac";
}

std::filesystem::path Layout::toolsFolder() const {
    return simmacFolder() / "bin";
}

std::filesystem::path Layout::stateFile() const {
    return simmacFolder() / "state.plist";
}

std::filesystem::path Layout::lockFile() const {
    return simmacFolder() / "lock";
}

std::filesystem::path Layout::markFile() const {
    return simmacFolder() / "mark";
}

std::filesystem::path Layout::previousRoot() const {
    return simmacFolder() / "previous";
}

std::filesystem::path Layout::fromMacPath(const std::string& macPath) const {
    const std::filesystem::path path(macPath);
    if (!path.is_absolute())
        throw RuntimeError("Not an absolute macOS path: " + macPath);
    // Normalising an absolute path drops every ".." that would climb above "/", so the result stays inside.
    const std::filesystem::path inside = path.lexically_normal().relative_path();
    // "/" or "/x/.." leave an empty relative part. These map to the root itself, because root_ /
    // "" would add a trailing separator.
    return inside.empty() ? root_ : root_ / inside;
}

} // namespace platform::simulated
