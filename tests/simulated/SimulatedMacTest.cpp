/*
 * Helpers for tests that drive the simmac tool: a temporary folder removed with its content,
 * readers that capture a file or a whole tree as text, builders for a child's environment and
 * shell line, and a posix_spawn wrapper that starts a process with chosen descriptors and default
 * signal handling. SimulatedMacTest ties them together: its constructor makes a temporary folder,
 * places the root at "mac root" inside it and runs `simmac init`, so each later simmac or sh call
 * goes through runSimmac with ORVENIL_SIMULATED_MAC pointing at that initialised root.
 */
#include "SimulatedMacTest.h"

#include "platform/PosixShell.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string_view>

// The process's own environment, which environmentWith copies and edits.
extern char** environ;

namespace simtest {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvenil-simmac-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern string itself becomes the
    // created folder's path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, error);
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // istreambuf_iterator reads every byte unchanged, newlines and NULs included; a stream that
    // failed to open yields an empty range, hence "".
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> folderContent(const std::filesystem::path& folder) {
    std::map<std::string, std::string> entries;
    // By default recursive_directory_iterator does not descend through a symlinked folder, so a
    // link appears once, as a link.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::ostringstream content;
        // is_symlink looks at the entry itself, so a link to a regular file is still recorded as
        // "-> target"; a folder gets "".
        if (entry.is_symlink())
            content << "-> " << std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            content << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        // Keys are relative to the folder, e.g. folder/a/b.txt becomes "a/b.txt", so trees in
        // different places compare equal.
        entries[entry.path().lexically_relative(folder).string()] = content.str();
    }
    return entries;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& entries,
                                         const std::vector<std::string>& removed) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        // A variable counts as named N only when it begins with "N=", so dropping HOME leaves
        // HOMEBREW=x alone.
        const auto replaced = [&](const std::string& name) { return variable.starts_with(name + "="); };
        // A variable goes when its name is in removed or an entry sets it; for the entry "A=1" the
        // name is "A", and an entry with no '=' uses its whole text as the name.
        const bool dropped = std::any_of(removed.begin(), removed.end(), replaced) ||
                             std::any_of(entries.begin(), entries.end(), [&](const std::string& set) {
                                 return replaced(set.substr(0, set.find('=')));
                             });
        if (!dropped)
            environment.emplace_back(variable);
    }
    // Entries go after the kept variables, so a set name replaces its inherited value rather than
    // sitting beside it.
    environment.insert(environment.end(), entries.begin(), entries.end());
    return environment;
}

std::string quoted(const std::string& word) {
    std::string text = "'";
    for (const char c : word)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

Answer runSimmac(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    // Every word, the program's path included, is quoted, so a path with a space reaches simmac as
    // one argument.
    std::string line = quoted(SIMMAC_PATH);
    for (const std::string& argument : arguments)
        line += " " + quoted(argument);
    platform::PosixShell shell(environment);
    const platform::ShellRun run = shell.run(line);
    return {run.status, run.output, shell.errorOutput()};
}

// Each pointer aims into a string's buffer, so the list is valid only while texts lives unchanged;
// the final nullptr is exec's terminator.
std::vector<char*> execList(std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (std::string& text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

pid_t startProcess(const std::vector<std::string>& arguments, std::vector<std::string> environment,
                   const std::vector<GivenDescriptor>& given) {
    // argv must point into strings that outlive the spawn, hence this copy; environment is already
    // a by-value copy.
    std::vector<std::string> words = arguments;
    std::vector<char*> argv = execList(words);
    std::vector<char*> envp = execList(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order; copyOf below 0 closes number, otherwise number
    // becomes a copy of our copyOf.
    for (const GivenDescriptor& each : given) {
        if (each.copyOf < 0)
            posix_spawn_file_actions_addclose(&actions, each.number);
        else
            posix_spawn_file_actions_adddup2(&actions, each.copyOf, each.number);
    }
    // A test runner started in the background ignores SIGINT, which the program would keep.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t allSignals;
    sigfillset(&allSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    // setsigdefault takes effect only with the POSIX_SPAWN_SETSIGDEF flag set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn, unlike posix_spawnp, does no PATH search, so argv[0] must be a path.
    const int failure = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0)
        throw std::runtime_error("cannot start " + arguments.front());
    return pid;
}

platform::Descriptor pipeNobodyReads() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) // only a process given it as one of its descriptors writes to it
        throw std::runtime_error("cannot make a pipe");
    ::close(ends[0]);
    return platform::Descriptor(ends[1]);
}

void PrintTo(const LineCase& each, std::ostream* stream) {
    *stream << each.name;
}

SimulatedMacTest::SimulatedMacTest()
    : layout_(folder_.path() / "mac root") {
    // A failed init throws here, so no test body runs on an uninitialised root.
    const Answer init = simmac({"init"});
    if (init.status != 0)
        throw std::runtime_error("simmac init failed: " + init.error);
}

Answer SimulatedMacTest::simmac(const std::vector<std::string>& arguments) const {
    return runSimmac(arguments, environmentWith({"ORVENIL_SIMULATED_MAC=" + layout_.root().string()}));
}

void SimulatedMacTest::expectAnswer(const std::string& line, std::int64_t status, const std::string& output,
                                    const std::string& errorStart) const {
    SCOPED_TRACE(line);
    const Answer answer = sh(line);
    EXPECT_EQ(answer.status, status);
    EXPECT_EQ(answer.output, output);
    // An empty errorStart demands empty standard error, since starts_with("") would accept
    // anything.
    if (errorStart.empty())
        EXPECT_EQ(answer.error, "");
    else
        EXPECT_TRUE(answer.error.starts_with(errorStart)) << answer.error;
}

} // namespace simtest
