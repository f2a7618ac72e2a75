/*
 * Seeds the simulated Mac's root from fixed tables: bundles, the processes running at start,
 * preferences and the SQL of two databases. seedFiles writes only what is missing, and
 * stateAtStart builds the process state from the bundles table. linkTools points the tool links at
 * simmac and at real programs. ensureSeeded and resetRoot build a whole root through RootBuild and
 * try to put it in place. When fillVacantRoot or replaceRoot answers false, they read the root's
 * use again and retry.
 */
#include "Seed.h"

#include "AtomicFile.h"
#include "FileLock.h"
#include "PreferenceStore.h"
#include "RootFolder.h"
#include "RootItem.h"
#include "StateStore.h"
#include "platform/RuntimeError.h"

#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::simulated {
namespace {

namespace fs = std::filesystem;

// The bundles of the seeded Mac. `user interface element` is Info.plist's LSUIElement (no Dock icon, an
// accessory application); `background only` is LSBackgroundOnly (a prohibited one).
struct Bundle {
    const char* folder; // macOS folder holding the bundle
    const char* name;   // bundle and executable name
    const char* identifier;
    // Only true is written to Info.plist, and false leaves the key out.
    bool userInterfaceElement;
    bool backgroundOnly;
};

// The names are distinct. stateAtStart matches on the name alone, and installApplication matches
// on the name together with "/Applications".
constexpr Bundle bundles[] = {
    {"/System/Library/CoreServices", "Finder", "com.apple.finder", false, false},
    {"/System/Library/CoreServices", "Dock", "com.apple.dock", true, false},
    {"/System/Library/CoreServices", "SystemUIServer", "com.apple.systemuiserver", true, false},
    {"/System/Library/CoreServices", "WindowManager", "com.apple.WindowManager", false, true},
    {"/System/Library/CoreServices", "ScreenSaverEngine", "com.apple.ScreenSaver.Engine", true, false},
    {"/Applications", "Safari", "com.apple.Safari", false, false},
    {"/Applications", "TextEdit", "com.apple.TextEdit", false, false},
    {"/Applications", "Mail", "com.apple.mail", false, false},
    {"/Applications", "Brastel", "com.brastel.Brastel", false, false},
    {"/Applications", "Orvenil", "com.brastel.Orvenil", true, false},
};

// Running at start, in the order the system lists them.
struct Running {
    const char* name;
    ActivationPolicy policy;
    bool hidden;
};

// Each name here has one entry in bundles, so each entry launches one process. The policies follow
// the bundle flags: LSUIElement gives Accessory and LSBackgroundOnly gives Prohibited.
constexpr Running runningAtStart[] = {
    {"Finder", ActivationPolicy::Regular, false},
    {"Dock", ActivationPolicy::Accessory, false},
    {"SystemUIServer", ActivationPolicy::Accessory, false},
    {"WindowManager", ActivationPolicy::Prohibited, false},
    {"Safari", ActivationPolicy::Regular, false},
    {"TextEdit", ActivationPolicy::Regular, false},
    {"Mail", ActivationPolicy::Regular, true},
};

struct Preference {
    const char* domain;
    PreferenceScope scope;
    const char* key;
    // This is a function and not a value, so the Plist is built only when the preference is
    // missing and about to be written.
    Plist (*value)();
};

// Where macOS keeps what System Events reports: Dock in com.apple.dock, the menu bar's auto-hide in the
// global domain, the screen-saver delay in the current host's com.apple.screensaver. A light appearance
// is the absence of AppleInterfaceStyle.
const Preference preferencesAtStart[] = {
    {"NSGlobalDomain", PreferenceScope::AnyHost, "AppleLanguages",
     [] {
         Plist languages = Plist::array();
         languages.append(Plist::string("fr-FR"));
         return languages;
     }},
    {"NSGlobalDomain", PreferenceScope::AnyHost, "AppleLocale", [] { return Plist::string("fr_FR"); }},
    {"NSGlobalDomain", PreferenceScope::AnyHost, "_HIHideMenuBar", [] { return Plist::boolean(false); }},
    {"com.apple.dock", PreferenceScope::AnyHost, "autohide", [] { return Plist::boolean(false); }},
    {"com.apple.dock", PreferenceScope::AnyHost, "orientation", [] { return Plist::string("bottom"); }},
    {"com.apple.dock", PreferenceScope::AnyHost, "tilesize", [] { return Plist::integer(48); }},
    {"com.apple.finder", PreferenceScope::AnyHost, "FXPreferredViewStyle",
     [] { return Plist::string("icnv"); }},
    {"com.apple.WindowManager", PreferenceScope::AnyHost, "GloballyEnabled",
     [] { return Plist::boolean(false); }},
    {"com.apple.screensaver", PreferenceScope::CurrentHost, "idleTime", [] { return Plist::integer(300); }},
};

// It runs once, in an empty in-memory database, and holds three quarantine events.
const char* const quarantineSql = R"(
CREATE TABLE LSQuarantineEvent (LSQuarantineEventIdentifier TEXT PRIMARY KEY NOT NULL,
  LSQuarantineTimeStamp REAL, LSQuarantineAgentBundleIdentifier TEXT, LSQuarantineAgentName TEXT,
  LSQuarantineDataURLString TEXT, LSQuarantineSenderName TEXT, LSQuarantineSenderAddress TEXT,
  LSQuarantineTypeNumber INTEGER, LSQuarantineOriginTitle TEXT, LSQuarantineOriginURLString TEXT,
  LSQuarantineOriginAlias BLOB);
CREATE INDEX LSQuarantineEventIndex ON LSQuarantineEvent (LSQuarantineEventIdentifier);
INSERT INTO LSQuarantineEvent VALUES
  ('0B7C1E52-2F4A-4D7B-9C3E-1A2B3C4D5E6F', 750000000.0, 'com.apple.Safari', 'Safari',
   'https://downloads.example.com/facture.pdf', NULL, NULL, 0, NULL, 'https://www.example.com/', NULL),
  ('6A1D2E3F-4B5C-4D6E-8F70-8192A3B4C5D6', 752000000.0, 'com.apple.Safari', 'Safari',
   'https://downloads.example.org/photos.zip', NULL, NULL, 0, NULL, 'https://www.example.org/', NULL),
  ('C3D4E5F6-0718-4293-A4B5-C6D7E8F90A1B', 754000000.0, 'com.apple.mail', 'Mail',
   NULL, 'Camille', 'camille@example.net', 0, NULL, NULL, NULL);
)";

// It runs once, in an empty in-memory database, and holds one row.
const char* const privacySql = R"(
CREATE TABLE access (service TEXT NOT NULL, client TEXT NOT NULL, client_type INTEGER NOT NULL,
  auth_value INTEGER NOT NULL, auth_reason INTEGER NOT NULL, last_modified INTEGER NOT NULL,
  PRIMARY KEY (service, client, client_type));
INSERT INTO access VALUES ('kTCCServiceSystemPolicyAllFiles', 'com.brastel.Orvenil', 0, 2, 4, 1700000000);
)";

// Made in memory and written as every file of the root is, in one step: a database that cannot be
// written whole (the file-size limit, a full disk) leaves nothing behind, so the next use makes it again.
void createDatabase(const Layout& layout, const fs::path& file, const char* sql) {
    sqlite3* database = nullptr;
    // SQLite can hand back a connection even when opening fails, which is why its message is read
    // below before close.
    int result = sqlite3_open_v2(":memory:", &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
    sqlite3_int64 size = 0;
    // The database is serialized only when all the SQL ran. With flags 0 the image is a copy that
    // the caller frees with sqlite3_free.
    unsigned char* image = result == SQLITE_OK ? sqlite3_serialize(database, "main", &size, 0) : nullptr;
    // The message is taken before sqlite3_close, which frees the connection along with its
    // message. Without a connection, the text for the result code is used instead.
    const std::string message = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(result);
    sqlite3_close(database);
    if (image == nullptr)
        throw RuntimeError("Cannot create " + file.string() + ": " + message, result);
    // The image is copied into the string before it is freed.
    const std::string content(reinterpret_cast<const char*>(image), static_cast<std::size_t>(size));
    sqlite3_free(image);
    writeFileAtomically(layout, file, content);
}

fs::path bundleFolder(const Layout& layout, const Bundle& bundle) {
    // Example: "/Applications" and "Safari" give "/Applications/Safari.app", which fromMacPath
    // places in the root.
    return layout.fromMacPath(std::string(bundle.folder) + "/" + bundle.name + ".app");
}

void writeBundle(const Layout& layout, const Bundle& bundle) {
    Plist info = Plist::dictionary();
    info.set("CFBundleExecutable", Plist::string(bundle.name));
    info.set("CFBundleIdentifier", Plist::string(bundle.identifier));
    info.set("CFBundleName", Plist::string(bundle.name));
    info.set("CFBundlePackageType", Plist::string("APPL"));
    if (bundle.userInterfaceElement)
        info.set("LSUIElement", Plist::boolean(true));
    if (bundle.backgroundOnly)
        info.set("LSBackgroundOnly", Plist::boolean(true));
    const fs::path contents = bundleFolder(layout, bundle) / "Contents";
    writeFileAtomically(layout, contents / "Info.plist", info.toXml());
    // The executable is an empty file at Contents/MacOS/<name>, matching CFBundleExecutable.
    writeFileAtomically(layout, contents / "MacOS" / bundle.name, "");
}

std::string homeMacPath() {
    return "/Users/" + Layout::userName();
}

State stateAtStart() {
    State state;
    // This is set before any launch.
    state.nextProcessIdentifier = 400;
    // The outer loop runs over runningAtStart, so processes start in the order the system lists
    // them, not in the order of bundles.
    for (const Running& running : runningAtStart) {
        for (const Bundle& bundle : bundles) {
            if (std::string(bundle.name) == running.name)
                launchProcess(state,
                              {running.name, 0, running.policy, running.hidden,
                               std::string(bundle.folder) + "/" + bundle.name + ".app", 0, std::nullopt});
        }
    }
    state.recentApplications = {{"Safari", "/Applications/Safari.app"},
                                {"TextEdit", "/Applications/TextEdit.app"}};
    state.recentDocuments = {{"Rapport.txt", homeMacPath() + "/Documents/Rapport.txt"},
                             {"facture.pdf", homeMacPath() + "/Downloads/facture.pdf"}};
    state.recentServers = {{"nas.example.com", "smb://nas.example.com/partage"}};
    return state;
}

bool missing(const Layout& layout, const fs::path& path) {
    // LastLink::Keep makes a link count as present even when it leads nowhere, so it is never
    // written over.
    return !RootItem(layout, path, LastLink::Keep).type();
}

// Only what is missing is added.
void seedFiles(const Layout& layout) {
    // makeFolder accepts folders that already exist, so these are made on every seeding.
    for (const fs::path& folder : {layout.home() / "Desktop", layout.byHostPreferences(), layout.trash(),
                                   layout.tccDatabase().parent_path(), layout.applications()})
        makeFolder(layout, folder);
    const std::pair<fs::path, const char*> files[] = {
        {layout.home() / "Documents" / "Rapport.txt", "Rapport annuel\n"},
        {layout.home() / "Downloads" / "facture.pdf", "%PDF-1.4\n"},
        {layout.trash() / "Ancienne note.txt", "À jeter\n"},
        {layout.trash() / "Vieux dossier" / "brouillon.txt", "Brouillon\n"},
    };
    // An existing file is kept as it is, even when its content was changed.
    for (const auto& [file, text] : files) {
        if (missing(layout, file))
            writeFileAtomically(layout, file, text);
    }
    for (const Bundle& bundle : bundles) {
        // Only the .app folder is checked, so a bundle whose folder exists is left as it is.
        if (missing(layout, bundleFolder(layout, bundle)))
            writeBundle(layout, bundle);
    }

    PreferenceStore preferences(layout);
    for (const Preference& preference : preferencesAtStart) {
        // A value already stored, even a changed one, stays.
        if (!preferences.read(preference.domain, preference.key, preference.scope))
            preferences.write(preference.domain, preference.key, preference.value(), preference.scope);
    }
    const std::pair<fs::path, const char*> databases[] = {{layout.quarantineDatabase(), quarantineSql},
                                                          {layout.tccDatabase(), privacySql}};
    for (const auto& [file, sql] : databases) {
        // An existing database file is never touched.
        if (missing(layout, file))
            createDatabase(layout, file, sql);
    }
}

// Each link's name and target: the simulated tools, then the real ones this machine has.
std::vector<std::pair<std::string_view, fs::path>> toolLinks(const fs::path& simmac) {
    std::vector<std::pair<std::string_view, fs::path>> links;
    for (const std::string_view name : toolNames)
        links.emplace_back(name, simmac);
    for (const std::string_view name : realToolNames) {
        // A real tool this machine does not have gets no link.
        if (const std::optional<fs::path> program = realProgram(name))
            links.emplace_back(name, *program);
    }
    return links;
}

// Each link is made beside its final name and renamed over it, so a tool started meanwhile finds either
// the old link or the new one.
void linkTools(const Layout& layout, const fs::path& simmac) {
    // The folder is opened once, without the lock, as a cheap check. When it is missing, the
    // descriptor is not open and every link is made below.
    const Descriptor tools = RootItem(layout, layout.toolsFolder(), LastLink::Keep).openFolder();
    for (const auto& [name, target] : toolLinks(simmac)) {
        // A link that already leads to its target is skipped, so a seeded root costs one readlink
        // per tool.
        if (tools.isOpen() && linkTarget(tools.get(), std::string(name)) == target.string())
            continue;
        // The lock is taken only for a link that must change, and makeFolder runs under it because
        // the folder may still be missing.
        RootLock lock(layout);
        makeFolder(layout, layout.toolsFolder());
        const RootItem link(layout, layout.toolsFolder() / name, LastLink::Keep);
        // Example: "defaults" gets the temporary name ".defaults.new".
        const std::string temporary = "." + std::string(name) + ".new";
        ::unlinkat(link.folder(), temporary.c_str(), 0);
        // errno comes from whichever of the two calls failed.
        if (::symlinkat(target.c_str(), link.folder(), temporary.c_str()) != 0 ||
            ::renameat(link.folder(), temporary.c_str(), link.folder(), link.name().c_str()) != 0)
            throw RuntimeError("Cannot link " + link.path().string() + ": " + std::strerror(errno), errno);
    }
}

// Adds what is missing, the state last: a root that lost its state file keeps every file and preference
// it still has.
void seedAround(const Layout& layout) {
    // The files come before the state, so a failure while writing files leaves the state file
    // missing and the next ensureSeeded seeds around the files again.
    seedFiles(layout);
    StateStore(layout).replace(stateAtStart());
}

// A whole simulated Mac in a folder that holds nothing but the mark.
void seedAll(const Layout& layout, const fs::path& simmac) {
    seedAround(layout);
    // The links come after the files and state of the root under construction.
    linkTools(layout, simmac);
}

} // namespace

fs::path builtSimmac() {
    return ORVENIL_SIMMAC_PATH;
}

// The first executable found wins. Example: with no sh in /usr/local/bin but an executable
// /usr/bin/sh, the answer is "/usr/bin/sh".
std::optional<fs::path> realProgram(std::string_view name) {
    // The system's own folders, whatever PATH the caller has.
    for (const fs::path folder : {"/usr/local/bin", "/usr/bin", "/bin"}) {
        if (::access((folder / name).c_str(), X_OK) == 0)
            return folder / name;
    }
    return std::nullopt;
}

void installApplication(const Layout& layout, const std::string& name) {
    // Refusing '/' keeps the bundle directly in /Applications.
    if (name.empty() || name.find('/') != std::string::npos)
        throw RuntimeError("Not an application name: " + name);
    RootLock lock(layout);
    for (const Bundle& bundle : bundles) {
        // A seeded application keeps its table identifier and flags. Finder is not in
        // /Applications, so it falls through to the generic identifier.
        if (name == bundle.name && std::string(bundle.folder) == "/Applications")
            return writeBundle(layout, bundle);
    }
    const std::string identifier = "com.example." + name;
    // Example: "Notes" gets "com.example.Notes". The strings outlive the Bundle's pointers,
    // because writeBundle returns before they go.
    writeBundle(layout, {"/Applications", name.c_str(), identifier.c_str(), false, false});
}

void ensureSeeded(const Layout& layout, const fs::path& simmac) {
    // A false answer from fillVacantRoot loops back to read the use again, so a root that stopped
    // being vacant leaves the loop without being seeded a second time.
    while (useOfRoot(layout) == RootUse::Vacant) {
        RootBuild build(layout);
        seedAll(build.layout(), simmac);
        if (build.fillVacantRoot())
            break;
    }
    // The state file is checked without the lock for the cheap case, then again under it, so two
    // processes never both seed around the same root.
    if (missing(layout, layout.stateFile())) {
        RootLock lock(layout);
        if (missing(layout, layout.stateFile()))
            seedAround(layout);
    }
    // Runs on every call, after any seeding above; linkTools then changes only the links that
    // differ.
    requireComplete(layout);
    linkTools(layout, simmac);
}

void resetRoot(const Layout& layout, const fs::path& simmac) {
    for (;;) {
        // The use is read before the build, so a vacant root is filled instead of replaced.
        const RootUse use = useOfRoot(layout);
        RootBuild build(layout);
        // Every try builds a new root from scratch, because the previous RootBuild is gone at the
        // end of the loop.
        seedAll(build.layout(), simmac);
        if (use == RootUse::Vacant) {
            if (build.fillVacantRoot())
                return;
            continue;
        }
        // Under the lock no writer is between reading the old root and writing to it.
        RootLock lock(layout);
        // A false answer starts the loop again, reading the root's use anew.
        if (build.replaceRoot())
            return;
    }
}

} // namespace platform::simulated
