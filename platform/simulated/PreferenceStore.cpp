/*
 * Keeps each preference domain as one property-list file in the layout's Preferences folder, or in
 * its ByHost folder for the current-host scope. fileOf checks that the domain is a plain name,
 * maps every global-domain spelling to .GlobalPreferences, adds the host identifier for the
 * current host, and reuses an existing file whose name differs only in letter case. Reads parse
 * the file with no lock. write and remove take the root lock, resolve the file under it, change
 * the dictionary and replace the file atomically in binary form.
 */
#include "PreferenceStore.h"

#include "AtomicFile.h"
#include "FileLock.h"
#include "RootItem.h"
#include "TextCase.h"
#include "Utf8Text.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <array>

namespace platform::simulated {
namespace {

// Every item named like a domain file but folders: what is no regular file is refused when it is read,
// so people see it named.
std::vector<std::filesystem::path> plistFilesIn(const Layout& layout, const std::filesystem::path& folder) {
    // A folder that cannot be listed, such as one not yet created, gives an empty list rather than
    // an error.
    std::vector<std::filesystem::path> files;
    const auto entries = RootItem(layout, folder, LastLink::Follow).entries();
    for (const FolderEntry& entry : entries.value_or(std::vector<FolderEntry>())) {
        // Links and other non-folders are kept, so that readFile later refuses them by name
        // instead of hiding them.
        if (entry.name.ends_with(".plist") && entry.type != std::filesystem::file_type::directory)
            files.push_back(folder / entry.name);
    }
    // Sorting makes the case-insensitive match in fileOf deterministic: when two spellings exist,
    // the first in sorted order wins.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

PreferenceStore::PreferenceStore(Layout layout)
    : layout_(std::move(layout)) {}

bool PreferenceStore::isGlobalDomain(const std::string& domain) {
    static const std::array<std::string, 4> names = {"NSGlobalDomain", "-g", "-globalDomain",
                                                     "Apple Global Domain"};
    return std::find(names.begin(), names.end(), domain) != names.end();
}

std::filesystem::path PreferenceStore::fileOf(const std::string& domain, PreferenceScope scope) const {
    // A path would let `defaults` reach files outside the simulated Mac; a domain is a name, so text.
    if (domain.empty() || domain == "." || domain == ".." || domain.find('/') != std::string::npos ||
        !isTextWithoutNul(domain))
        throw RuntimeError("Not a preference domain: " + escapedBytes(domain));
    // For example, "-g" with the current-host scope becomes ".GlobalPreferences.<host
    // identifier>.plist" in the ByHost folder.
    const std::string stem = isGlobalDomain(domain) ? ".GlobalPreferences" : domain;
    const bool currentHost = scope == PreferenceScope::CurrentHost;
    const std::filesystem::path folder = currentHost ? layout_.byHostPreferences() : layout_.preferences();
    const std::string name = stem + (currentHost ? "." + Layout::hostIdentifier() : std::string()) + ".plist";
    for (const std::filesystem::path& file : plistFilesIn(layout_, folder)) {
        if (sameIgnoringCase(file.filename().string(), name))
            return file;
    }
    // The path a new file would take, even when the folder does not exist yet.
    return folder / name;
}

std::optional<Plist> PreferenceStore::readDomain(const std::string& domain, PreferenceScope scope) const {
    return readFile(fileOf(domain, scope));
}

std::optional<Plist> PreferenceStore::read(const std::string& domain, const std::string& key,
                                           PreferenceScope scope) const {
    const std::optional<Plist> values = readDomain(domain, scope);
    return values ? values->get(key) : std::nullopt;
}

void PreferenceStore::write(const std::string& domain, const std::string& key, const Plist& value,
                            PreferenceScope scope) {
    RootLock lock(layout_);
    // Resolved under the lock, so two writers spelling the domain differently still share one file.
    const std::filesystem::path file = fileOf(domain, scope);
    // A missing file starts an empty dictionary; a damaged one throws here, before anything is
    // written.
    Plist values = readFile(file).value_or(Plist::dictionary());
    values.set(key, value);
    // Always stored as binary, even when the file was XML before.
    writeFileAtomically(layout_, file, values.toBinary());
}

PreferenceStore::Removal PreferenceStore::remove(const std::string& domain, const std::string& key,
                                                 PreferenceScope scope) {
    RootLock lock(layout_);
    const std::filesystem::path file = fileOf(domain, scope);
    std::optional<Plist> values = readFile(file);
    // A missing file is reported as NoDomain and nothing is written.
    if (!values)
        return Removal::NoDomain;
    if (!values->remove(key))
        return Removal::NoKey;
    // The file is rewritten only when a key was actually removed.
    writeFileAtomically(layout_, file, values->toBinary());
    return Removal::Removed;
}

std::optional<Plist> PreferenceStore::readFile(const std::filesystem::path& file) const {
    const std::optional<std::string> bytes = readWholeFile(layout_, file);
    if (!bytes)
        return std::nullopt;
    Plist domain = Plist::parse(*bytes, file);
    // A well-formed list whose top level is an array or a single value is refused as well.
    if (domain.kind() != Plist::Kind::Dictionary)
        throw RuntimeError("Damaged property list: " + file.string());
    return domain;
}

std::vector<std::filesystem::path> PreferenceStore::domainFiles() const {
    // Any-host files come first and by-host files after, each group sorted.
    std::vector<std::filesystem::path> files = plistFilesIn(layout_, layout_.preferences());
    const std::vector<std::filesystem::path> byHost = plistFilesIn(layout_, layout_.byHostPreferences());
    files.insert(files.end(), byHost.begin(), byHost.end());
    return files;
}

} // namespace platform::simulated
