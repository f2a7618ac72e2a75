#pragma once

#include "Layout.h"
#include "Plist.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::simulated {

// Any host (Library/Preferences) or the current host only (Library/Preferences/ByHost, what
// `defaults -currentHost` and kCFPreferencesCurrentHost address).
enum class PreferenceScope { AnyHost, CurrentHost };

// The user's preference domains, one property list per domain, laid out as macOS lays them out.
// Reads take no lock (files are replaced atomically); changes run under the root lock.
class PreferenceStore {
public:
    explicit PreferenceStore(Layout layout);

    // Whether the name means the global domain: NSGlobalDomain, -g, -globalDomain, "Apple Global Domain".
    static bool isGlobalDomain(const std::string& domain);

    // The domain's file: an existing one whose name matches without regard to letter case (macOS's file
    // system ignores it, so com.apple.Finder is com.apple.finder), else the one it would be created as.
    // Throws RuntimeError for a name that is no domain name (empty, or a path).
    std::filesystem::path fileOf(const std::string& domain, PreferenceScope scope) const;

    // The domain's dictionary, or none when it has no file. Throws RuntimeError naming the file when it
    // is damaged.
    std::optional<Plist> readDomain(const std::string& domain, PreferenceScope scope) const;

    // One value, or none when the domain or the key is missing.
    std::optional<Plist> read(const std::string& domain, const std::string& key, PreferenceScope scope) const;

    // Sets one key, creating the domain when needed. A damaged file is left as it is (RuntimeError).
    void write(const std::string& domain, const std::string& key, const Plist& value, PreferenceScope scope);

    enum class Removal { Removed, NoDomain, NoKey };
    // Removes one key; a domain left empty keeps its file, as on macOS.
    Removal remove(const std::string& domain, const std::string& key, PreferenceScope scope);

    // The dictionary in one domain file, or none when it does not exist. Throws RuntimeError naming the
    // file when it is damaged (not a property list, or not a dictionary) or not a file of the root (see
    // readWholeFile).
    std::optional<Plist> readFile(const std::filesystem::path& file) const;

    // The files of every domain, for people reading the state.
    std::vector<std::filesystem::path> domainFiles() const;

private:
    Layout layout_;
};

} // namespace platform::simulated
