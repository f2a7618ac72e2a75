#pragma once

#include "platform/simulated/Layout.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace platform::simulated {

// What a verb of simmac works with; `simmac` is the executable the tool links must point to.
struct VerbContext {
    const Layout& layout;
    const std::filesystem::path& simmac;
    std::ostream& out;
    std::ostream& err;
};

// `simmac VERB …` for people and tests: init, show, set, sh. Answers the exit status.
int runVerb(VerbContext& context, const std::vector<std::string>& arguments);

// `simmac show`: the whole state, readable.
int runShow(VerbContext& context);

// `simmac set WHAT …`: changes one part of the state.
int runSet(VerbContext& context, const std::vector<std::string>& arguments);

// The exit status for a verb used wrongly (EX_USAGE).
inline constexpr int verbUsageStatus = 64;

} // namespace platform::simulated
