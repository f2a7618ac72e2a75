#include "Tool.h"
#include "platform/ProcessStart.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/RootItem.h"
#include "platform/simulated/Seed.h"
#include "platform/simulated/TextCase.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

namespace platform::simulated {
namespace {

// Why the arguments are refused, or none. Safe mode still lets a few things reach files by name: some
// dot-commands (.trace FILE, .testcase) and the fsdir table, which reads any file. So the SQL comes from
// the arguments alone (standard input, which could hold dot-commands, is never read) and takes neither.
std::optional<std::string> refusalOf(const std::vector<std::string>& arguments) {
    for (const std::string& word : arguments) {
        if (word.starts_with("-"))
            return "no option is simulated: " + word;
    }
    if (arguments.size() < 2)
        return "the SQL is read from the arguments only";
    for (auto sql = arguments.begin() + 1; sql != arguments.end(); ++sql) {
        if (sql->starts_with("."))
            return "no dot-command is simulated: " + *sql;
        if (lowered(*sql).find("fsdir") != std::string::npos)
            return "fsdir is not simulated: " + *sql;
    }
    return std::nullopt;
}

} // namespace

// `sqlite3 DATABASE SQL…`: the real sqlite3 on a database of the root, reached as every file of the
// simulated Mac is (a link out of the root is refused) and handed over by its real path with links
// refused, in sqlite3's safe mode, which opens no other file (no ATTACH, .open, .output, .shell …), and
// with what safe mode lets through refused here. So no line reaches a file outside the root through it.
// Options and dot-commands are not simulated.
int runSqlite3(ToolContext& context, const std::vector<std::string>& arguments) {
    if (const std::optional<std::string> refusal = refusalOf(arguments)) {
        context.err << "sqlite3: " << *refusal << "\n"
                    << "Usage: sqlite3 FILENAME SQL...\n";
        return 1;
    }
    const std::optional<std::filesystem::path> program = realProgram("sqlite3");
    if (!program)
        throw RuntimeError("This machine has no sqlite3", ENOENT);
    const RootItem database(context.layout, std::filesystem::absolute(arguments.front()), LastLink::Follow);
    const auto type = database.type();
    // A FIFO would keep sqlite3 waiting for good.
    if (type && *type != std::filesystem::file_type::regular)
        throw RuntimeError("Not a regular file: " + database.path().string(), EINVAL);
    std::vector<std::string> words = {"sqlite3", "-safe", "-nofollow", database.realPath().string()};
    words.insert(words.end(), arguments.begin() + 1, arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    context.out.flush();
    context.err.flush();
    // sqlite3 gets SIGPIPE as our caller gave it: by default, a reader that has gone ends it as in a
    // terminal, where ignored it would run its query to the end into a pipe nobody reads and exit 0. SIGXFSZ
    // stays ignored, so a write past the file-size limit fails sqlite3's own way and its database stays
    // whole.
    platform::restoreInheritedPipeSignal();
    ::execv(program->c_str(), argv.data());
    throw RuntimeError("Cannot run " + program->string() + ": " + std::strerror(errno), errno);
}

} // namespace platform::simulated
