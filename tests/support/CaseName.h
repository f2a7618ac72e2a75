#pragma once

#include <gtest/gtest.h>
#include <string>

namespace testsupport {

// Names each case of a parameterised test after the `name` field of its row, so listings and
// failures read ".../DarkModeOn" rather than the row's bytes. GoogleTest itself rejects a name that
// is empty, repeated or not made of letters, digits and underscores.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

inline constexpr CaseName caseName;

} // namespace testsupport
