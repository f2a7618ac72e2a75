#include "Tool.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/RootItem.h"
#include "platform/simulated/Seed.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace platform::simulated {

// `sqlite3 [DATABASE [SQL…]]`: the real sqlite3 on a database of the root, reached as every file of the
// simulated Mac is (a link out of the root is refused) and handed over by its real path with links
// refused, in sqlite3's safe mode, which opens no other file (no ATTACH, .open, .output, .shell …). So
// no line reaches a file outside the root through it. Options are not simulated.
int runSqlite3(ToolContext& context, const std::vector<std::string>& arguments) {
    const auto option = std::find_if(arguments.begin(), arguments.end(),
                                     [](const std::string& word) { return word.starts_with("-"); });
    if (option != arguments.end()) {
        context.err << "sqlite3: no option is simulated: " << *option << "\n"
                    << "Usage: sqlite3 [FILENAME [SQL]...]\n";
        return 1;
    }
    const std::optional<std::filesystem::path> program = realProgram("sqlite3");
    if (!program)
        throw RuntimeError("This machine has no sqlite3", ENOENT);
    std::vector<std::string> words = {"sqlite3", "-safe", "-nofollow"};
    if (!arguments.empty()) {
        const RootItem database(context.layout, std::filesystem::absolute(arguments.front()),
                                LastLink::Follow);
        const auto type = database.type();
        // A FIFO would keep sqlite3 waiting for good.
        if (type && *type != std::filesystem::file_type::regular)
            throw RuntimeError("Not a regular file: " + database.path().string(), EINVAL);
        words.push_back(database.realPath().string());
        words.insert(words.end(), arguments.begin() + 1, arguments.end());
    }
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    context.out.flush();
    context.err.flush();
    ::execv(program->c_str(), argv.data());
    throw RuntimeError("Cannot run " + program->string() + ": " + std::strerror(errno), errno);
}

} // namespace platform::simulated
