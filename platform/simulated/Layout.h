#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::simulated {

// Where everything of one simulated Mac lives. All paths are inside the root; nothing here touches disk.
class Layout {
public:
    // The root from the environment: $ORVENIL_SIMULATED_MAC, else
    // ${XDG_STATE_HOME:-$HOME/.local/state}/orvenil/simulated-mac. Throws RuntimeError when none can be
    // formed.
    static Layout fromEnvironment();

    // The same rule on given values (unset = none); relative XDG_STATE_HOME values are ignored, as the
    // XDG rules ask.
    static std::filesystem::path resolveRoot(const std::optional<std::string>& simulatedMac,
                                             const std::optional<std::string>& xdgStateHome,
                                             const std::optional<std::string>& home);

    // A layout over this root (made absolute). Throws RuntimeError for a root whose path holds a colon.
    explicit Layout(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // The simulated user's short name and the host identifier that names ByHost files.
    static std::string userName();
    static std::string hostIdentifier();

    std::filesystem::path home() const;               // Users/<user>
    std::filesystem::path library() const;            // ~/Library
    std::filesystem::path preferences() const;        // ~/Library/Preferences
    std::filesystem::path byHostPreferences() const;  // ~/Library/Preferences/ByHost
    std::filesystem::path trash() const;              // ~/.Trash
    std::filesystem::path tccDatabase() const;        // ~/Library/Application Support/com.apple.TCC/TCC.db
    std::filesystem::path quarantineDatabase() const; // ~/Library/Preferences/com.apple.LaunchServices...
    std::filesystem::path applications() const;       // Applications
    std::filesystem::path coreServices() const;       // System/Library/CoreServices

    std::filesystem::path simmacFolder() const; // simmac: our own bookkeeping, not part of the Mac
    std::filesystem::path toolsFolder() const;  // simmac/bin: the tool links, the shell's whole PATH
    std::filesystem::path stateFile() const;    // simmac/state.plist
    std::filesystem::path lockFile() const;     // simmac/lock
    std::filesystem::path markFile() const;     // simmac/mark: written by seeding alone
    std::filesystem::path previousRoot() const; // simmac/previous: the root the last reset replaced

    // The file a macOS path names on this simulated Mac ("/Applications/X.app" → <root>/Applications/X.app).
    // ".." never climbs above the root, as it never climbs above "/". Throws RuntimeError for a relative
    // path.
    std::filesystem::path fromMacPath(const std::string& macPath) const;

private:
    std::filesystem::path root_;
};

} // namespace platform::simulated
