#pragma once

#include <string>
#include <vector>

namespace bench {

// The floor every comparison is taken against: posix_spawn and waitpid, nothing else. With `quiet` the
// child's output and error go to /dev/null (the one file action), so replayed lines print nothing.
// Returns false when the program could not be started or waited for.
bool bareSpawn(const std::string& program, const std::vector<std::string>& arguments,
               char* const environment[], bool quiet = false);

// An environment as posix_spawn takes it; the strings must outlive it.
std::vector<char*> environmentBlock(std::vector<std::string>& entries);

} // namespace bench
